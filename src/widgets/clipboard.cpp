// The clipboard keys and the clipboard's text as a field takes it.
#include "widgets/clipboard.h"

#include "platform/display.h"
#include "widgets/text_keys.h"

namespace {

constexpr uint8_t kScanC = 0x2E, kScanV = 0x2F;

ClipboardNoteHandler noteHandler = nullptr;

bool Take(uint8_t scan) {
  if (!KeyHeld(scan)) return false;
  ConsumeKey(scan);
  return true;
}

}  // namespace

ClipboardKey TakeClipboardKey() {
  bool ctrl = CtrlHeld(), shift = ShiftHeld();
  if (AltHeld()) return ClipboardKey::None;
  if (ctrl && !shift && (Take(kScanC) || Take(kScanInsert))) return ClipboardKey::Copy;
  if ((ctrl && !shift && Take(kScanX)) || (shift && !ctrl && Take(kScanDelete))) return ClipboardKey::Cut;
  if ((ctrl && !shift && Take(kScanV)) || (shift && !ctrl && Take(kScanInsert))) return ClipboardKey::Paste;
  return ClipboardKey::None;
}

void CopyToClipboard(const std::string& text) { DisplaySetClipboard(text); }

std::string ClipboardText(bool multiLine) {
  std::string raw;
  int lost = DisplayGetClipboard(&raw);
  if (lost < 0) return "";
  if (lost > 0 && noteHandler != nullptr) {
    std::string note = "Paste: " + std::to_string(lost) +
                       (lost == 1 ? " character" : " characters") +
                       " of the clipboard cannot be written in code page 866 and became \"?\"";
    noteHandler(note.c_str());
  }
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r' || c == '\n') {
      if (!multiLine) break;
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\t') {
      text += ' ';
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      text += c;
    }
  }
  return text;
}

void SetClipboardNoteHandler(ClipboardNoteHandler handler) { noteHandler = handler; }
