// The language editor's screen: the two cyan bars and the entry rows, with the
// escapes of the message formatter in their own colours.
#include <cstring>

#include "config/config.h"
#include "core/lng/language_editor_state.h"
#include "core/console/messages.h"
#include "platform/strings.h"
#include "platform/text_screen.h"

namespace {

constexpr uint8_t kBarAttribute = 48;     // black on cyan
constexpr uint8_t kBarKeyAttribute = 62;  // yellow on cyan
constexpr uint8_t kTextAttribute = 27;    // light cyan on blue
constexpr uint8_t kPercentAttribute = 30; // yellow on blue
constexpr uint8_t kEscapeAttribute = 31;  // white on blue
constexpr int kShownCharacters = kLastScreenColumn;  // columns 0 .. 78
constexpr int kNoticeColumn = 25;

void WriteText(int column, int row, const char* text, uint8_t attribute) {
  TextWrite(column, row, text, StringLength(text), attribute);
}

void BlankRow(int row, uint8_t attribute) {
  char blanks[kTextColumns];
  std::memset(blanks, ' ', sizeof blanks);
  TextWrite(0, row, blanks, kTextColumns, attribute);
}

// True when text starts with the capital letters of word, compared without
// regard to case; never reads past the text's zero.
bool HasWord(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if (*text == 0 || FoldCase(static_cast<uint8_t>(*text)) != static_cast<uint8_t>(*word)) return false;
  }
  return true;
}

// How many characters after a "%" belong to its escape: ENTER, else HOME, else
// the digits of an argument reference with the one character after them.
int EscapeLength(const char* afterPercent) {
  if (HasWord(afterPercent, "ENTER")) return 5;
  if (HasWord(afterPercent, "HOME")) return 4;
  int digits = 0;
  while (afterPercent[digits] >= '0' && afterPercent[digits] <= '9') ++digits;
  if (digits > 0 && afterPercent[digits] != 0) return digits + 1;
  return 0;
}

// Attribute of every character of the text, from its start: an escape that
// begins left of the scrolled window keeps its colours.
void ColourText(const char* text, int length, uint8_t* attributes) {
  int i = 0;
  while (i < length) {
    if (text[i] != '%') {
      attributes[i++] = kTextAttribute;
      continue;
    }
    attributes[i++] = kPercentAttribute;
    int escape = EscapeLength(text + i);
    for (int end = i + escape; i < end; ++i) attributes[i] = kEscapeAttribute;
  }
}

void DrawEntry(int row, const char* text, int scrollColumn) {
  BlankRow(row, kEscapeAttribute);
  int length = StringLength(text);
  if (scrollColumn >= length) return;
  uint8_t attributes[kLangTextMax + 1];
  // Texts never exceed 255 bytes here; a longer one is coloured as plain text.
  bool coloured = length <= kLangTextMax;
  if (coloured) ColourText(text, length, attributes);
  for (int column = 0; column < kShownCharacters && scrollColumn + column < length; ++column) {
    int at = scrollColumn + column;
    TextWrite(column, row, text + at, 1, coloured ? attributes[at] : kTextAttribute);
  }
}

void DrawSaveNotice() {
  static char notice[kTextColumns + 1];
  StringCopy(notice, "Not saved: cannot write ");
  int room = kTextColumns - 1 - kNoticeColumn - StringLength(notice);
  const char* name = Config.lengFile ? Config.lengFile : "";
  int nameLength = StringLength(name);
  StringAppendN(notice, name, nameLength < room ? nameLength : room);
  WriteText(kNoticeColumn, kTextRows - 1, notice, kBarKeyAttribute);
}

}  // namespace

void DrawEditorBars(const LangEditorState& state) {
  int bottom = kTextRows - 1;
  BlankRow(0, kBarAttribute);
  BlankRow(bottom, kBarAttribute);
  WriteText(1, bottom, "Exit", kBarAttribute);
  WriteText(6, bottom, "Alt-X", kBarKeyAttribute);
  WriteText(14, bottom, "Save", kBarAttribute);
  WriteText(19, bottom, "F2", kBarKeyAttribute);
  if (state.saveFailed) DrawSaveNotice();
}

void DrawEditorEntries(const LangEditorState& state) {
  // An empty table shows one empty entry, so there is a line to type into.
  for (int row = 0; row < kEditorRows; ++row) {
    int entry = state.firstEntry + row;
    const char* text = entry < langCount ? LangTable[entry] : (entry == 0 ? "" : nullptr);
    if (text) DrawEntry(row + 1, text, state.scrollColumn);
    else BlankRow(row + 1, kEscapeAttribute);
  }
  TextSetCursor(state.screenColumn, state.windowRow + 1);
}
