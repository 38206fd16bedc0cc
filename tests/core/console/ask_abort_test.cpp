#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config.h"
#include "core/console/console.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "platform/text_screen.h"
#include "support/console_fixture.h"

namespace {

// The console row the prompt stood on and its first column, read when the first
// key is asked for.
std::string promptRow;
int promptColumn = -1;

int FirstUsedColumn(int row) {
  for (int column = 0; column < 80; ++column)
    if (consoleBuffer[row * 160 + column * 2]) return column;
  return -1;
}

std::string RowText(int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) {
    char c = static_cast<char>(consoleBuffer[row * 160 + column * 2]);
    if (c) text += c;
  }
  return text;
}

bool RowIsBlank(int row) {
  for (int i = 0; i < 160; ++i)
    if (consoleBuffer[row * 160 + i]) return false;
  return true;
}

// Delivers the answer once it has seen the prompt on the console.
uint8_t answer[2];
bool answered = false;
int ReadAnswer(KeyInput* out, int capacity, int) {
  if (answered) return -1;
  if (capacity < 2) return 0;
  promptRow = RowText(6);
  promptColumn = FirstUsedColumn(6);
  answered = true;
  out[0] = KeyInput{answer[0], 0};
  out[1] = KeyInput{answer[1], 0};
  return 2;
}
constexpr KeySource kAnswerSource = {"answer", ReadAnswer, nullptr, nullptr, false};

// The console shows 80 columns, whatever terminal runs the tests.
void ShowNowhere(const uint8_t*, int, int, bool) {}

class AskAbortTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    StartConsoleAt(5);
    SetTextScreenPresenter(ShowNowhere);
    abortRequested = 0;
    promptRow.clear();
    answered = false;
    KeyState.escPressed = 1;
  }
  void TearDown() override {
    SetTextScreenPresenter(nullptr);
    abortRequested = 0;
    ConsoleFixture::TearDown();
  }
  void Ask(uint8_t make, const char* prompt = "Stop? (Y/N)") {
    answer[0] = make;
    answer[1] = static_cast<uint8_t>(make | 0x80);
    answered = false;
    SetKeySource(&kAnswerSource);
    InstallKeyboard();
    AskAbort(prompt);
    RemoveKeyboard();
  }
};

TEST_F(AskAbortTest, YesRequestsTheAbortAndBlanksThePromptRow) {
  Ask(0x15);
  EXPECT_EQ(promptRow, "Stop? (Y/N)");
  EXPECT_EQ(abortRequested, 1);
  EXPECT_EQ(consoleRow, 5);
  EXPECT_TRUE(RowIsBlank(6));
  EXPECT_EQ(KeyState.escPressed, 0);
}

TEST_F(AskAbortTest, NoLeavesTheRunGoing) {
  Ask(0x31);
  EXPECT_EQ(promptRow, "Stop? (Y/N)");
  EXPECT_EQ(abortRequested, 0);
  EXPECT_EQ(consoleRow, 5);
  EXPECT_TRUE(RowIsBlank(6));
  EXPECT_EQ(KeyState.escPressed, 0);
}

// The question starts at the write column, where the last one ended, as long as
// it is seen whole from there; else at column 0 of its row.
TEST_F(AskAbortTest, AQuestionThatWouldPassTheRightEdgeStartsAtColumnZero) {
  struct Case {
    int column, expectedStart, expectedColumnAfter;
  } cases[] = {{0, 0, 11}, {20, 20, 31}, {69, 69, 80}, {70, 0, 11}, {79, 0, 11}, {80, 0, 11}};
  for (const Case& c : cases) {
    consoleColumn = c.column;
    Ask(0x31);
    EXPECT_EQ(promptRow, "Stop? (Y/N)") << c.column;
    EXPECT_EQ(promptColumn, c.expectedStart) << c.column;
    EXPECT_EQ(consoleColumn, c.expectedColumnAfter) << c.column;
  }
  // Five questions in a row, each answered N, all seen.
  consoleColumn = 0;
  for (int i = 0; i < 5; ++i) {
    Ask(0x31, "Stop building? (Y/N)");
    EXPECT_GE(promptColumn, 0) << i;
    EXPECT_LE(promptColumn + 20, 80) << i;
  }
}

// A window the user closed answers Y at once: no question waits for a key that
// cannot come, and the Esc latch is set again by the tick, so the next command
// stops too.
bool Closed() { return true; }
int NoKeys(KeyInput*, int, int) { return 0; }
constexpr KeySource kClosedWindow = {"closed", NoKeys, nullptr, nullptr, false, nullptr, nullptr, Closed};

TEST_F(AskAbortTest, AClosedWindowAnswersYes) {
  SetKeySource(&kClosedWindow);
  InstallKeyboard();
  KeyState.escPressed = 0;
  TimerHook();
  EXPECT_EQ(KeyState.escPressed, 1);
  AskAbort("Stop?");
  EXPECT_EQ(abortRequested, 1);
  EXPECT_EQ(consoleRow, 5);
  EXPECT_TRUE(RowIsBlank(6));
  EXPECT_EQ(KeyState.escPressed, 0);
}

TEST_F(AskAbortTest, OtherKeysDoNotAnswerAndTheAnswerKeyIsUsedUp) {
  const uint8_t bytes[] = {0x1E, 0x9E, 0x01, 0x81, 0x15};  // Y released only later
  ScriptKeyCodes(bytes, 5);
  SetKeySource(ScriptedKeySource());
  InstallKeyboard();
  AskAbort("Stop?");
  EXPECT_EQ(abortRequested, 1);
  EXPECT_EQ(KeyState.keyDown[0x15], 0);
}

TEST_F(AskAbortTest, WithoutAKeyboardNothingIsAsked) {
  ScriptKeyCodes(nullptr, 0);
  SetKeySource(ScriptedKeySource());
  InstallKeyboard();
  KeyboardWait(10);  // the empty script ends
  AskAbort("Stop?");
  EXPECT_EQ(abortRequested, 0);
  EXPECT_EQ(consoleRow, 5);
  EXPECT_TRUE(RowIsBlank(6));
  EXPECT_EQ(KeyState.escPressed, 0);
}

TEST_F(AskAbortTest, AKeyboardThatEndsAnswersNo) {
  const uint8_t bytes[] = {0x1E, 0x9E};
  ScriptKeyCodes(bytes, 2);
  SetKeySource(ScriptedKeySource());
  InstallKeyboard();
  AskAbort("Stop?");
  EXPECT_EQ(abortRequested, 0);
  EXPECT_EQ(consoleRow, 5);
  EXPECT_TRUE(RowIsBlank(6));
}

}  // namespace
