#include "input/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"

namespace {

TerminalKeyEvent Character(uint8_t c, bool alt = false, bool ctrl = false) {
  TerminalKeyEvent event;
  event.key = TerminalKey::Character;
  event.character = c;
  event.alt = alt;
  event.ctrl = ctrl;
  return event;
}

TerminalKeyEvent Named(TerminalKey key, bool shift = false) {
  TerminalKeyEvent event;
  event.key = key;
  event.shift = shift;
  return event;
}

struct TerminalCase {
  const char* what;
  TerminalKeyEvent event;
  // Given to both TerminalKeyCodes and KeyState.layout, so the two sides agree on the active
  // layout before any code is handled.
  int layout;
  std::vector<uint8_t> codes;
  // Zero when the codes alone give the character in the active layout. 0xE4 in layout 1 is plain
  // 0x1E, but in layout 0 the same 0x1E must carry 0xE4.
  uint8_t typedOnMake;  // the character carried by the key's make code
  uint8_t lastChar;     // what the keyboard makes of the key's make code
};

TEST(TerminalKeys, EventsBecomeSet1BytesAndTheirCharacters) {
  const TerminalCase cases[] = {
      {"Latin letter", Character('a'), 0, {0x1E, 0x9E}, 'a', 'a'},
      {"capital through Shift", Character('A'), 0, {0x2A, 0x1E, 0x9E, 0xAA}, 'A', 'A'},
      {"symbol through Shift", Character('?'), 0, {0x2A, 0x35, 0xB5, 0xAA}, '?', '?'},
      {"Cyrillic in the Russian layout", Character(0xE4), 1, {0x1E, 0x9E}, 0xE4, 0xE4},
      {"Cyrillic capital in the Russian layout", Character(0x94), 1, {0x2A, 0x1E, 0x9E, 0xAA}, 0x94, 0x94},
      {"Cyrillic typed while Latin is active", Character(0xE4), 0, {0x1E, 0x9E}, 0xE4, 0xE4},
      {"Latin typed while Russian is active", Character('q'), 1, {0x10, 0x90}, 'q', 'q'},
      {"a character no key gives", Character(0xFC), 0, {0x39, 0xB9}, 0xFC, 0xFC},
      {"space", Character(' '), 2, {0x39, 0xB9}, ' ', ' '},
      {"Alt+X", Character('x', true), 0, {0x38, 0x2D, 0xAD, 0xB8}, 'x', 'x'},
      {"Ctrl+C", Character('c', false, true), 0, {0x1D, 0x2E, 0xAE, 0x9D}, 'c', 'c'},
      {"Up through E0h", Named(TerminalKey::Up), 0, {0xE0, 0x48, 0xE0, 0xC8}, 0, 0},
      {"Delete", Named(TerminalKey::Delete), 0, {0xE0, 0x53, 0xE0, 0xD3}, 0, 0},
      {"Home", Named(TerminalKey::Home), 0, {0xE0, 0x47, 0xE0, 0xC7}, 0, 0},
      {"Enter", Named(TerminalKey::Enter), 0, {0x1C, 0x9C}, 0, 0},
      {"Esc", Named(TerminalKey::Escape), 0, {0x01, 0x81}, 0, 0},
      {"Backspace", Named(TerminalKey::Backspace), 0, {0x0E, 0x8E}, 0, 0},
      {"F2", Named(TerminalKey::F2), 0, {0x3C, 0xBC}, 0, 0},
      {"F12", Named(TerminalKey::F12), 0, {0x58, 0xD8}, 0, 0},
      {"Shift+Tab", Named(TerminalKey::Tab, true), 0, {0x2A, 0x0F, 0x8F, 0xAA}, 0, 0},
      {"no key", Named(TerminalKey::None), 0, {}, 0, 0},
  };
  for (const TerminalCase& c : cases) {
    KeyInput out[16];
    int n = TerminalKeyCodes(c.event, c.layout, out, 16);
    std::vector<uint8_t> codes;
    uint8_t typed = 0;
    for (int i = 0; i < n; ++i) {
      codes.push_back(out[i].code);
      if (out[i].typed) typed = out[i].typed;
    }
    EXPECT_EQ(codes, c.codes) << c.what;
    EXPECT_EQ(typed, c.typedOnMake) << c.what;

    // Through the keyboard: the character of the make code, and the layout given back.
    ClearKeyState();
    KeyState.layout = static_cast<uint8_t>(c.layout);
    uint8_t lastChar = 0;
    for (int i = 0; i < n; ++i) {
      KeyboardHandleCode(out[i].code, out[i].typed);
      if (KeyState.lastChar) lastChar = KeyState.lastChar;
    }
    EXPECT_EQ(lastChar, c.lastChar) << c.what;
    EXPECT_EQ(KeyState.layout, c.layout) << c.what;
  }
  ClearKeyState();
}

// The terminal's keys are read on the keyboard thread while the main flow may
// still be inside an earlier key: "Hi" typed at once has "i" read while the
// Shift of "H" is held and the layout flipped. Handled in order, each make code
// still gives the character the terminal typed.
TEST(TerminalKeys, AKeyReadWhileAnEarlierShiftHoldsTypesItsOwnCharacter) {
  ClearKeyState();
  KeyInput capital[16], small[16];
  int capitalCount = TerminalKeyCodes(Character('H'), KeyState.layout, capital, 16);
  KeyboardHandleCode(capital[0].code, capital[0].typed);  // the Shift of "H"
  int smallCount = TerminalKeyCodes(Character('i'), KeyState.layout, small, 16);
  std::string typed;
  for (int i = 1; i < capitalCount; ++i) {
    KeyboardHandleCode(capital[i].code, capital[i].typed);
    if (KeyState.lastChar) typed += static_cast<char>(KeyState.lastChar);
  }
  for (int i = 0; i < smallCount; ++i) {
    KeyboardHandleCode(small[i].code, small[i].typed);
    if (KeyState.lastChar) typed += static_cast<char>(KeyState.lastChar);
  }
  EXPECT_EQ(typed, "Hi");
  EXPECT_EQ(KeyState.layout, 0);
  ClearKeyState();
}

}  // namespace
