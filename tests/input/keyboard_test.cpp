#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "input/key_source.h"
#include "input/layouts.h"
#include "support/wait.h"

namespace {

// Every test starts from a zero key state with the scripted source installed.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearKeyState();
    SetKeySource(ScriptedKeySource());
    ScriptKeyCodes(nullptr, 0);
  }
  void TearDown() override {
    RemoveTimerHook();
    SetKeySource(nullptr);
    ClearKeyState();
  }
  // Plays the bytes through the port, one KeyboardInterrupt per byte.
  static void Play(std::vector<uint8_t> bytes) {
    ScriptKeyCodes(bytes.data(), static_cast<int>(bytes.size()));
    InstallKeyboard();
    for (size_t i = 0; i < bytes.size(); ++i) KeyboardInterrupt();
    RemoveKeyboard();
  }
};

struct LayoutCase {
  int layout;
  uint8_t scan;
  uint8_t character;
};

TEST_F(Keyboard, LayoutTablesGiveTheirCharacters) {
  const LayoutCase cases[] = {
      // US lower
      {0, 0x02, '1'}, {0, 0x0D, '='}, {0, 0x10, 'q'}, {0, 0x1B, ']'}, {0, 0x1E, 'a'},
      {0, 0x28, '\''}, {0, 0x29, '`'}, {0, 0x2B, '\\'}, {0, 0x2C, 'z'}, {0, 0x35, '/'},
      {0, 0x39, ' '}, {0, 0x56, '\\'}, {0, 0x01, 0}, {0, 0x1C, 0}, {0, 0x48, 0}, {0, 0x0E, 0},
      // Russian lower: letters on [ ] ; ' , . too, ё left of 1, "." on the / key
      {1, 0x10, 0xA9 /* й */}, {1, 0x1B, 0xEA /* ъ */}, {1, 0x1E, 0xE4 /* ф */},
      {1, 0x27, 0xA6 /* ж */}, {1, 0x28, 0xED /* э */}, {1, 0x29, 0xF1 /* ё */},
      {1, 0x2C, 0xEF /* я */}, {1, 0x33, 0xA1 /* б */}, {1, 0x34, 0xEE /* ю */},
      {1, 0x35, '.'}, {1, 0x02, '1'}, {1, 0x0C, '-'}, {1, 0x2B, '\\'}, {1, 0x39, ' '},
      // pseudo-graphics: B1h from 1 to DDh at /, B0h left of 1, DFh backslash, DEh 102nd key
      {2, 0x29, 0xB0}, {2, 0x02, 0xB1}, {2, 0x0D, 0xBC}, {2, 0x10, 0xBD}, {2, 0x1B, 0xC8},
      {2, 0x1E, 0xC9}, {2, 0x28, 0xD3}, {2, 0x2C, 0xD4}, {2, 0x35, 0xDD}, {2, 0x2B, 0xDF},
      {2, 0x56, 0xDE}, {2, 0x39, ' '}, {5, 0x02, 0xB1}, {5, 0x2B, 0xDF},
      // US upper
      {3, 0x02, '!'}, {3, 0x0D, '+'}, {3, 0x10, 'Q'}, {3, 0x1A, '{'}, {3, 0x27, ':'},
      {3, 0x28, '"'}, {3, 0x29, '~'}, {3, 0x2B, '|'}, {3, 0x33, '<'}, {3, 0x35, '?'}, {3, 0x56, '|'},
      // Russian upper: the shifted US digit row, "," on the / key, | on backslash and 102nd key
      {4, 0x10, 0x89 /* Й */}, {4, 0x1E, 0x94 /* Ф */}, {4, 0x2C, 0x9F /* Я */},
      {4, 0x29, 0xF0 /* Ё */}, {4, 0x35, ','}, {4, 0x02, '!'}, {4, 0x03, '@'},
      {4, 0x2B, '|'}, {4, 0x56, '|'}, {4, 0x39, ' '},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(LayoutTables[c.layout][c.scan], c.character)
        << "layout " << c.layout << " scan " << std::hex << int(c.scan);
  }
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    int characters = 0;
    for (int scan = 0; scan < 256; ++scan) characters += LayoutTables[layout][scan] != 0;
    EXPECT_EQ(characters, 49) << "layout " << layout;
  }
  EXPECT_EQ(LayoutTables[2], LayoutTables[5]);
}

struct SwitchCase {
  const char* what;
  int startLayout;
  std::vector<uint8_t> bytes;
  int layout, shiftLatch;
  uint8_t lastChar, lastScan;
};

TEST_F(Keyboard, LayoutSwitchingRulesInTheirOrder) {
  const SwitchCase cases[] = {
      {"left Shift pressed", 0, {0x2A}, 3, 2, 0, 0x2A},
      {"left Shift pressed and released", 0, {0x2A, 0xAA}, 0, 0, 0, 0},
      {"right Shift pressed", 0, {0x36}, 3, 1, 0, 0x36},
      {"right Shift pressed and released", 0, {0x36, 0xB6}, 0, 0, 0, 0},
      {"Shift held, then A", 0, {0x2A, 0x1E}, 3, 2, 'A', 0x1E},
      {"Shift held, then A, Russian", 1, {0x2A, 0x1E}, 4, 2, 0x94, 0x1E},
      {"Shift held in upper case gives lower", 3, {0x2A, 0x1E}, 0, 2, 'a', 0x1E},
      {"Ctrl, then left Shift: Russian, kept", 0, {0x1D, 0x2A, 0xAA, 0x9D}, 1, 0, 0, 0},
      {"Ctrl, then left Shift from Russian: Latin", 1, {0x1D, 0x2A, 0xAA, 0x9D}, 0, 0, 0, 0},
      {"Ctrl, then right Shift: pseudo-graphics", 0, {0x1D, 0x36, 0xB6, 0x9D}, 2, 0, 0, 0},
      {"Ctrl, then right Shift from Russian: Latin", 1, {0x1D, 0x36}, 0, 0, 0, 0x36},
      {"left Shift, then Ctrl: 3, then 0", 0, {0x2A, 0x1D}, 0, 2, 0, 0x1D},
      {"left Shift, then Ctrl, Shift released: 3", 0, {0x2A, 0x1D, 0xAA}, 3, 0, 0, 0},
      {"Caps pressed and released: one flip", 0, {0x3A, 0xBA}, 3, 0, 0, 0},
      {"Caps repeating: a flip per byte", 0, {0x3A, 0x3A, 0x3A, 0xBA}, 3, 0, 0, 0},
      {"Caps twice", 3, {0x3A, 0xBA, 0x3A, 0xBA}, 3, 0, 0, 0},
      {"character from the layout before the key", 0, {0x1D, 0x2A, 0xAA, 0x9D, 0x10}, 1, 0, 0xA9, 0x10},
      {"release clears character and scan", 0, {0x1E, 0x9E}, 0, 0, 0, 0},
      {"acknowledge byte taken as a break", 0, {0x1E, 0xFA}, 0, 0, 0, 0},
      {"cursor block through E0h", 0, {0xE0, 0x48}, 0, 0, 0, 0x48},
      {"E0h alone is a break", 0, {0x1E, 0xE0}, 0, 0, 0, 0},
  };
  for (const SwitchCase& c : cases) {
    ClearKeyState();
    KeyState.layout = static_cast<uint8_t>(c.startLayout);
    Play(c.bytes);
    EXPECT_EQ(KeyState.layout, c.layout) << c.what;
    EXPECT_EQ(KeyState.shiftLatch, c.shiftLatch) << c.what;
    EXPECT_EQ(KeyState.lastChar, c.lastChar) << c.what;
    EXPECT_EQ(KeyState.lastScan, c.lastScan) << c.what;
  }
}

TEST_F(Keyboard, KeyDownFollowsMakeAndBreakCodes) {
  Play({0x1D, 0x2D, 0xE0, 0x4B});
  EXPECT_EQ(KeyState.keyDown[0x1D], 1);
  EXPECT_EQ(KeyState.keyDown[0x2D], 1);
  EXPECT_EQ(KeyState.keyDown[0x4B], 1);  // the cursor key reads as the keypad's
  EXPECT_EQ(KeyState.keyDown[0x60], 0);
  EXPECT_EQ(KeyState.lastChar, 0);
  Play({0xAD, 0xE0, 0xCB});
  EXPECT_EQ(KeyState.keyDown[0x1D], 1);
  EXPECT_EQ(KeyState.keyDown[0x2D], 0);
  EXPECT_EQ(KeyState.keyDown[0x4B], 0);
}

TEST_F(Keyboard, LayoutChangesAreReported) {
  static std::vector<int> seen;
  seen.clear();
  SetLayoutChangeHandler([](int layout) { seen.push_back(layout); });
  Play({0x2A, 0x1E, 0x9E, 0xAA, 0x1D, 0x36});
  SetLayoutChangeHandler(nullptr);
  EXPECT_EQ(seen, (std::vector<int>{3, 0, 2}));
}

TEST_F(Keyboard, WaitForAnyKeyReturnsOnAMakeCode) {
  const uint8_t bytes[] = {0x9E, 0xE0, 0x1C, 0x9C};
  ScriptKeyCodes(bytes, 4);
  InstallKeyboard();
  WaitForAnyKey();
  EXPECT_EQ(KeyState.lastScan, 0x1C);
  EXPECT_EQ(KeyState.keyDown[0x1C], 0);  // the key it took does not act again
  RemoveKeyboard();
}

TEST_F(Keyboard, WithoutKeysNoWaitBlocks) {
  // Not installed: no source at all.
  WaitForAnyKey();
  EXPECT_FALSE(KeyboardAvailable());
  // Installed, but the source has nothing and ends.
  InstallKeyboard();
  WaitForAnyKey();
  EXPECT_EQ(KeyState.lastScan, 0);
  EXPECT_FALSE(KeyboardAvailable());
  KeyboardWait(10000);  // returns at once
  RemoveKeyboard();
}

TEST_F(Keyboard, RemoveKeyboardReleasesWaitingKeys) {
  // A Shift-wrapped character taken, then the keyboard removed before its releases.
  const uint8_t bytes[] = {0x2A, 0x1E, 0x9E, 0xAA};
  ScriptKeyCodes(bytes, 4);
  InstallKeyboard();
  KeyboardInterrupt();
  KeyboardInterrupt();
  EXPECT_EQ(KeyState.lastChar, 'A');
  RemoveKeyboard();
  EXPECT_EQ(KeyState.keyDown[0x2A], 0);
  EXPECT_EQ(KeyState.keyDown[0x1E], 0);
  EXPECT_EQ(KeyState.layout, 0);
}

// Polls a condition until it holds (the hook notices within a few ticks).
bool Eventually(bool (*condition)()) { return WaitUntil(kPatientMs, condition, 10); }

TEST_F(Keyboard, TimerHookLatchesEscWhileNobodyPolls) {
  const uint8_t bytes[] = {0x01, 0x81};
  ScriptKeyCodes(bytes, 2);
  SetKeySource(ScriptedKeySource(true));
  InstallKeyboard();
  InstallTimerHook();
  EXPECT_TRUE(Eventually([] { return KeyState.escPressed != 0; }));
  RemoveTimerHook();
  RemoveKeyboard();
}

TEST_F(Keyboard, TimerHookLatchesEscHeld) {
  KeyState.keyDown[0x01] = 1;
  InstallTimerHook();
  EXPECT_TRUE(Eventually([] { return KeyState.escPressed != 0; }));
  RemoveTimerHook();
  // Without the hook nothing latches.
  KeyState.escPressed = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(KeyState.escPressed, 0);
}

TEST_F(Keyboard, PressesTypedBeforeEscAreDropped) {
  // n typed during the run, then Esc, then y: the question sees only what follows Esc.
  const uint8_t bytes[] = {0x31, 0xB1, 0x01, 0x81, 0x15, 0x95};
  ScriptKeyCodes(bytes, 6);
  SetKeySource(ScriptedKeySource(true));
  InstallKeyboard();
  InstallTimerHook();
  ASSERT_TRUE(Eventually([] { return KeyState.escPressed != 0; }));
  std::vector<uint8_t> scans;
  while (KeyboardAvailable()) {
    KeyboardWait(20);
    KeyboardInterrupt();
    if (KeyState.lastScan) scans.push_back(KeyState.lastScan);
  }
  RemoveTimerHook();
  RemoveKeyboard();
  EXPECT_EQ(scans, (std::vector<uint8_t>{0x01, 0x15}));
}

}  // namespace
