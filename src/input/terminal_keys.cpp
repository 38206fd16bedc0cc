#include "input/terminal_keys.h"

#include "input/keyboard.h"
#include "input/layouts.h"

namespace {

constexpr uint8_t kBreak = 0x80;
constexpr uint8_t kExtendedPrefix = 0xE0;
// Stands for a character that no key of any layout gives (CP866 F2h-FFh).
constexpr uint8_t kScanSpace = 0x39;

struct NamedKey {
  TerminalKey key;
  uint8_t code;
  bool extended;  // cursor block: E0h before make and break
};

constexpr NamedKey kNamedKeys[] = {
    {TerminalKey::Up, 0x48, true},       {TerminalKey::Down, 0x50, true},
    {TerminalKey::Left, 0x4B, true},     {TerminalKey::Right, 0x4D, true},
    {TerminalKey::Home, 0x47, true},     {TerminalKey::End, 0x4F, true},
    {TerminalKey::PageUp, 0x49, true},   {TerminalKey::PageDown, 0x51, true},
    {TerminalKey::Insert, 0x52, true},   {TerminalKey::Delete, 0x53, true},
    {TerminalKey::Backspace, 0x0E, false}, {TerminalKey::Enter, 0x1C, false},
    {TerminalKey::Escape, 0x01, false},  {TerminalKey::Tab, 0x0F, false},
    {TerminalKey::F1, 0x3B, false},      {TerminalKey::F2, 0x3C, false},
    {TerminalKey::F3, 0x3D, false},      {TerminalKey::F4, 0x3E, false},
    {TerminalKey::F5, 0x3F, false},      {TerminalKey::F6, 0x40, false},
    {TerminalKey::F7, 0x41, false},      {TerminalKey::F8, 0x42, false},
    {TerminalKey::F9, 0x43, false},      {TerminalKey::F10, 0x44, false},
    {TerminalKey::F11, 0x57, false},     {TerminalKey::F12, 0x58, false},
};

// The scan code whose entry in the layout is the character, 0 when none.
uint8_t KeyInLayout(int layout, uint8_t character) {
  for (int code = 1; code < 128; ++code) {
    if (LayoutTables[layout][code] == character) return static_cast<uint8_t>(code);
  }
  return 0;
}

struct Writer {
  KeyInput* out;
  int capacity;
  int count = 0;
  void Put(uint8_t code, uint8_t typed = 0) {
    if (count < capacity) out[count++] = KeyInput{code, typed};
  }
};

// The key that types a character in the active layout: the key itself, with Shift
// for the other case, or (when neither case of the layout has it) the key that
// gives it in some other layout.
struct CharacterKey {
  uint8_t code = 0;
  bool shift = false;
};

CharacterKey FindCharacterKey(int layout, uint8_t character) {
  CharacterKey key;
  key.code = KeyInLayout(layout, character);
  if (key.code) return key;
  key.code = KeyInLayout(FlipLayout(layout), character);
  if (key.code) {
    key.shift = true;
    return key;
  }
  for (int other = 0; other < kLayoutCount && !key.code; ++other) key.code = KeyInLayout(other, character);
  if (!key.code) key.code = kScanSpace;
  return key;
}

}  // namespace

int TerminalKeyCodes(const TerminalKeyEvent& event, int layout, KeyInput* out, int capacity) {
  if (layout < 0 || layout >= kLayoutCount) layout = 0;
  uint8_t code = 0, typed = 0;
  bool extended = false, shift = event.shift;
  if (event.key == TerminalKey::Character) {
    if (event.character == 0) return 0;
    CharacterKey key = FindCharacterKey(layout, event.character);
    code = key.code;
    shift = key.shift;
    // The make code carries the character itself: the keyboard may handle it
    // after the layout has changed (an earlier capital's Shift still flipping
    // it while this key was read), and the terminal already said what was typed.
    typed = event.character;
  } else {
    for (const NamedKey& named : kNamedKeys) {
      if (named.key == event.key) {
        code = named.code;
        extended = named.extended;
      }
    }
    if (code == 0) return 0;
  }
  // Ctrl with left Shift switches the layout on this keyboard: Ctrl wins.
  if (event.ctrl) shift = false;

  Writer writer{out, capacity};
  if (event.alt) writer.Put(kScanAlt);
  if (event.ctrl) writer.Put(kScanCtrl);
  if (shift) writer.Put(kScanLeftShift);
  if (extended) writer.Put(kExtendedPrefix);
  writer.Put(code, typed);
  if (extended) writer.Put(kExtendedPrefix);
  writer.Put(code | kBreak);
  if (shift) writer.Put(kScanLeftShift | kBreak);
  if (event.ctrl) writer.Put(kScanCtrl | kBreak);
  if (event.alt) writer.Put(kScanAlt | kBreak);
  return writer.count;
}
