/*
 * Feeds scripted key codes to TypeDescription and checks the text it returns and what it leaves on
 * the console. Type sets the key source before it installs the keyboard, runs the prompt and
 * removes the keyboard again, so one test can call it several times. The fixture starts the
 * console at row 3, which puts the prompt on row 4, and lends entry 20 of the language table to
 * the prompt text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/console/console.h"
#include "core/console/messages.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "scan/describe.h"
#include "support/console_fixture.h"

namespace {

class TypedDescription : public ConsoleFixture {
 protected:
  char* savedEntry = nullptr;
  int savedCount = 0;
  char prompt[32] = "Description: %1S";

  void SetUp() override {
    StartConsoleAt(3);
    savedEntry = LangTable[20];
    savedCount = langCount;
    LangTable[20] = prompt;
    if (langCount < 21) langCount = 21;
  }
  void TearDown() override {
    ConsoleFixture::TearDown();
    LangTable[20] = savedEntry;
    langCount = savedCount;
  }
  // Types the bytes and returns the description.
  std::string Type(const std::vector<uint8_t>& bytes, int capacity = 100) {
    ScriptKeyCodes(bytes.data(), static_cast<int>(bytes.size()));
    SetKeySource(ScriptedKeySource());
    InstallKeyboard();
    // The X filling makes a missing terminator show as stray characters in the result.
    std::vector<char> output(static_cast<size_t>(capacity) + 1, 'X');
    TypeDescription(output.data(), capacity);
    RemoveKeyboard();
    return output.data();
  }
};

// A row is 80 cells of two bytes, so row 4 starts at byte 640; both bytes of each cell must be
// zero.
bool RowIsBlank(int row) {
  for (int i = 0; i < 160; ++i)
    if (consoleBuffer[row * 160 + i]) return false;
  return true;
}

constexpr uint8_t kBackspace = 0x0E, kEnter = 0x1C, kA = 0x1E, kB = 0x30, kC = 0x2E, kD = 0x20,
                  kShift = 0x2A;

std::vector<uint8_t> Press(std::initializer_list<uint8_t> keys) {
  std::vector<uint8_t> bytes;
  for (uint8_t key : keys) {
    bytes.push_back(key);
    // A release is the press code with the top bit set: A is 0x1E down and 0x9E up.
    bytes.push_back(static_cast<uint8_t>(key | 0x80));
  }
  return bytes;
}

TEST_F(TypedDescription, TypedCharactersWithBackspaceUntilEnter) {
  EXPECT_EQ(Type(Press({kA, kB, kBackspace, kC, kEnter})), "ac");
  EXPECT_EQ(consoleRow, 3);
  EXPECT_TRUE(RowIsBlank(4));
  // Shift gives the other case, through the layout switching.
  std::vector<uint8_t> shifted = {kShift, kA, kA | 0x80, kShift | 0x80};
  for (uint8_t b : Press({kB, kEnter})) shifted.push_back(b);
  EXPECT_EQ(Type(shifted), "Ab");
}

TEST_F(TypedDescription, BackspaceOnEmptyTextChangesNothing) {
  EXPECT_EQ(Type(Press({kBackspace, kBackspace, kD, kEnter})), "d");
  EXPECT_EQ(Type(Press({kBackspace, kEnter})), "");
}

TEST_F(TypedDescription, BoundedByTheCapacity) {
  // The capacity includes the terminator: 3 leaves room for a and b, and the later letters are
  // dropped while Enter still ends the input.
  EXPECT_EQ(Type(Press({kA, kB, kC, kD, kEnter}), 3), "ab");
}

// Hands out one key (make and break) per read and notes the prompt row each time.
std::vector<std::string> promptsSeen;
int keysGiven = 0;
int ReadOneKey(KeyInput* out, int capacity, int) {
  static const uint8_t keys[] = {kA, kBackspace, kB, kC};
  std::string row;
  for (int column = 0; column < 80; ++column) {
    char c = static_cast<char>(consoleBuffer[4 * 160 + column * 2]);
    if (c) row += c;
  }
  promptsSeen.push_back(row);
  // Each key takes two entries of out. After the fourth key, -1 ends the input without an Enter.
  if (keysGiven >= 4 || capacity < 2) return -1;
  uint8_t key = keys[keysGiven++];
  out[0] = KeyInput{key, 0};
  out[1] = KeyInput{static_cast<uint8_t>(key | 0x80), 0};
  return 2;
}
constexpr KeySource kOneKeySource = {"one key", ReadOneKey, nullptr, nullptr, false};

TEST_F(TypedDescription, ThePromptShowsTheTextSoFar) {
  promptsSeen.clear();
  keysGiven = 0;
  SetKeySource(&kOneKeySource);
  InstallKeyboard();
  char output[20];
  TypeDescription(output, sizeof output);
  // A keyboard that ends before Enter leaves the typed text and the blanked row.
  EXPECT_STREQ(output, "bc");
  // Five reads: one before each of the four keys and the one that returns -1. ASSERT, since the
  // indexing below needs all five rows.
  ASSERT_GE(promptsSeen.size(), 5u);
  EXPECT_EQ(promptsSeen[0], "Description: ");
  EXPECT_EQ(promptsSeen[1], "Description: a");
  EXPECT_EQ(promptsSeen[2], "Description: ");
  EXPECT_EQ(promptsSeen[3], "Description: b");
  EXPECT_EQ(promptsSeen[4], "Description: bc");
  EXPECT_TRUE(RowIsBlank(4));
  EXPECT_EQ(consoleRow, 3);
}

TEST_F(TypedDescription, EmptyWithoutAKeyboard) {
  char output[10] = "junk";
  TypeDescription(output, sizeof output);  // not installed: no source
  EXPECT_STREQ(output, "");
  EXPECT_EQ(consoleRow, 3);
}

}  // namespace
