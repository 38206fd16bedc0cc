// The window as the keyboard, on the headless display: codes scripted into the
// window reach KeyState, the graphics screen registers the source while it is
// open, Esc is latched with no one reading, and the abort question is answered.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/console_visual.h"
#include "config/config.h"
#include "core/console/console.h"
#include "graphics/video.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "support/wait.h"

namespace {

void Script(const std::vector<uint8_t>& codes) {
  for (uint8_t code : codes) DisplayScriptScanCode(code);
}

// Drops what an earlier test left in the window's queue.
void DrainWindow() {
  while (DisplayReadScanCode() >= 0) {
  }
}

// The timer hook runs on the keyboard thread; this waits for it.
bool WaitForEscapeLatch() {
  return WaitUntil(kPatientMs, [] { return KeyState.escPressed != 0; }, 5);
}

class WindowSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KESTRAN_DISPLAY", "headless", 1);
    ClearKeyState();
    DrainWindow();
  }
  void TearDown() override {
    RemoveTimerHook();
    while (installs-- > 0) RemoveKeyboard();
    CloseGraphics();
    GiveBackWindowKeyboard();
    SetKeySource(nullptr);
    DrainWindow();
    ClearKeyState();
  }
  // Opens the graphics window as the console does: it is the keyboard while open.
  void OpenWindow() {
    ASSERT_EQ(InitGraphics(kModeConsole), 0);
    TakeWindowKeyboard();
  }
  void Install() {
    InstallKeyboard();
    ++installs;
  }
  int installs = 0;
};

TEST_F(WindowSourceTest, TheOpenWindowIsTheKeyboardAndTheOldSourceComesBack) {
  const KeySource* script = ScriptedKeySource();
  SetKeySource(script);
  OpenWindow();
  EXPECT_EQ(ActiveKeySource(), WindowKeySource());
  TakeWindowKeyboard();  // taken twice, the source from before is still the one kept
  GiveBackWindowKeyboard();
  EXPECT_EQ(ActiveKeySource(), WindowKeySource()) << "the window is still open";
  CloseGraphics();
  GiveBackWindowKeyboard();
  EXPECT_EQ(ActiveKeySource(), script);
}

TEST_F(WindowSourceTest, KeysPressedInTheWindowReachKeyState) {
  OpenWindow();
  Install();
  // a pressed; Up (E0h 48h) pressed; a released.
  Script({0x1E, 0xE0, 0x48, 0x9E});
  KeyboardInterrupt();
  EXPECT_EQ(KeyState.keyDown[0x1E], 1);
  EXPECT_EQ(KeyState.lastScan, 0x1E);
  EXPECT_EQ(KeyState.lastChar, 'a');
  KeyboardInterrupt();
  KeyboardInterrupt();
  EXPECT_EQ(KeyState.keyDown[0x48], 1);
  KeyboardInterrupt();
  EXPECT_EQ(KeyState.keyDown[0x1E], 0);
  EXPECT_EQ(KeyState.lastScan, 0);
  // The headless display has no keyboard of its own: with its codes read, it has ended.
  KeyboardWait(20);
  KeyboardInterrupt();
  EXPECT_FALSE(KeyboardAvailable());
}

TEST_F(WindowSourceTest, ShiftInTheWindowSwitchesTheLayout) {
  OpenWindow();
  Install();
  Script({kScanLeftShift, 0x1E, 0x9E, kScanLeftShift | 0x80});
  for (int i = 0; i < 2; ++i) KeyboardInterrupt();
  EXPECT_EQ(KeyState.lastChar, 'A');
  for (int i = 0; i < 2; ++i) KeyboardInterrupt();
  EXPECT_EQ(KeyState.layout, 0);
}

TEST_F(WindowSourceTest, EscInTheWindowIsLatchedWithNoOneReading) {
  OpenWindow();
  Install();
  InstallTimerHook();
  Script({0x1E, 0x9E, kScanEsc, kScanEsc | 0x80});
  EXPECT_TRUE(WaitForEscapeLatch());
  // Reading the Esc takes it out of the window: the latch, once cleared, stays clear.
  for (int i = 0; i < 4; ++i) KeyboardInterrupt();
  KeyState.escPressed = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(KeyState.escPressed, 0);
}

TEST_F(WindowSourceTest, EscHeldThroughALongRunIsReleasedWhenRead) {
  OpenWindow();
  Install();
  // Held with no one reading: the window repeats the press far beyond the queue.
  DisplayQueueKey(kScanEsc, true, false);
  for (int i = 0; i < 1000; ++i) DisplayQueueKey(kScanEsc, true, true);
  DisplayQueueKey(0x148, true, false);  // Up, after an E0h prefix
  DisplayQueueKey(0x148, false, false);
  DisplayQueueKey(kScanEsc, false, false);
  for (int i = 0; i < 300 && KeyboardAvailable(); ++i) KeyboardInterrupt();
  EXPECT_EQ(KeyState.keyDown[kScanEsc], 0) << "the release was kept";
  EXPECT_EQ(KeyState.keyDown[0x48], 0);
  EXPECT_FALSE(DisplayEscapeWaiting());
}

// The console with Visual VESA on the headless display, as SCAN runs it.
class WindowAbortTest : public WindowSourceTest {
 protected:
  void SetUp() override {
    WindowSourceTest::SetUp();
    savedVisual = Config.visualMode;
    savedLog = logHandle;
    UseVisual(1);
    logHandle = -1;
    ConsoleSetInWindow(false);
    consoleRow = consoleColumn = 0;
    abortRequested = 0;
  }
  void TearDown() override {
    UseVisual(savedVisual);
    logHandle = savedLog;
    abortRequested = 0;
    WindowSourceTest::TearDown();
  }
  int savedVisual = 0, savedLog = -1;
};

TEST_F(WindowAbortTest, TheQuestionIsAnsweredInTheWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    int abort;
  };
  const Case cases[] = {
      {"Esc then Y", {kScanEsc, kScanEsc | 0x80, kScanY, kScanY | 0x80}, 1},
      {"Esc then N", {kScanEsc, kScanEsc | 0x80, kScanN, kScanN | 0x80}, 0},
      {"a Y typed before the Esc does not answer",
       {kScanY, kScanY | 0x80, kScanEsc, kScanEsc | 0x80, kScanN, kScanN | 0x80}, 0},
      {"no answer before the window's keys run out", {kScanEsc, kScanEsc | 0x80}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearKeyState();
    abortRequested = 0;
    ConsoleOpen();
    ASSERT_EQ(ActiveKeySource(), WindowKeySource());
    ConsoleWrite("Scanning\n\r", 7);
    Script(c.codes);
    ASSERT_TRUE(WaitForEscapeLatch());
    AskAbort("Stop? (Y/N)");
    EXPECT_EQ(abortRequested, c.abort);
    EXPECT_EQ(KeyState.escPressed, 0);
    ConsoleClose();
    EXPECT_NE(ActiveKeySource(), WindowKeySource());
    DrainWindow();
  }
}

}  // namespace
