// The terminal presenter and key decoder in a real terminal: the test binary runs
// itself inside tmux in one of two child roles (support/child_role.h).
#include "platform/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/text_screen.h"
#include "support/child_role.h"
#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {

const char* KeyName(TerminalKey key) {
  static const char* const names[] = {"None",  "Character", "Up",     "Down",     "Left",
                                      "Right", "Home",      "End",    "PageUp",   "PageDown",
                                      "Insert", "Delete",   "Backspace", "Enter", "Escape",
                                      "Tab",   "F1",        "F2",     "F3",       "F4",
                                      "F5",    "F6",        "F7",     "F8",       "F9",
                                      "F10",   "F11",       "F12"};
  return names[static_cast<int>(key)];
}

// "Right ctrl", "Character 120 alt": the key, its character and its modifiers.
std::string Described(const TerminalKeyEvent& event) {
  std::string text = KeyName(event.key);
  if (event.key == TerminalKey::Character) text += " " + std::to_string(event.character);
  if (event.alt) text += " alt";
  if (event.ctrl) text += " ctrl";
  if (event.shift) text += " shift";
  return text;
}

void PutCells(int column, int row, const char* text, uint8_t attribute) {
  TextWrite(column, row, text, static_cast<int>(std::strlen(text)), attribute);
}

// Child role "present": two frames, the second changing one row, then exit.
int PresentTwoFrames(const char*) {
  std::memset(textScreen, 0, sizeof textScreen);
  PutCells(0, 0, "Hello", 0x07);
  PutCells(0, 1, "\x8F\xE0\xA8\xA2\xA5\xE2", 0x1E);  // "Привет" in CP866
  PutCells(0, 2, "\xC9\xCD\xBB", 0x0B);              // double box corner and line
  PutCells(70, 23, "last row", 0x0C);
  TextCursorShape(1, 0);
  TextScreenPresent();
  PutCells(0, 0, "World", 0x07);
  TextScreenPresent();
  return 0;
}
const ChildRole kPresentRole("present", PresentTwoFrames);

// Child role "keys FILE": writes one line per decoded key until a plain "q" (or
// until a test that never sends it has long given up).
int WriteDecodedKeys(const char* file) {
  std::ofstream out(file);
  TerminalKeyboardOn();
  out << "ready" << std::endl;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kPatientMs);
  while (std::chrono::steady_clock::now() < end) {
    TerminalKeyEvent event;
    int got = TerminalPollKey(&event, 100);
    if (got < 0) break;
    if (got == 0) continue;
    out << Described(event) << std::endl;
    if (event.key == TerminalKey::Character && event.character == 'q' && !event.alt) break;
  }
  TerminalKeyboardOff();
  return 0;
}
const ChildRole kKeysRole("keys", WriteDecodedKeys);

TEST(Terminal, ShowsCp866AsUnicodeAndLeavesThePictureBehind) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ChildRoleCommand("present")));
  ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string screen = tmux.Capture();
  EXPECT_EQ(ScreenRow(screen, 0), "World");
  EXPECT_EQ(ScreenRow(screen, 1), "Привет");
  EXPECT_EQ(ScreenRow(screen, 2), "╔═╗");
  EXPECT_NE(ScreenRow(screen, 23).find("last row"), std::string::npos) << screen;
  // Attribute 1Eh: yellow on blue. PC blue (1) is the terminal's colour 4.
  std::string coloured = ScreenRow(tmux.Capture(true), 1);
  EXPECT_NE(coloured.find("44"), std::string::npos) << coloured;
}

TEST(Terminal, DecodesKeysTypedInARealTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::string file = dir.File("keys.txt");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ChildRoleCommand("keys", file)));
  auto lines = [&] {
    std::string keys = dir.Read("keys.txt");
    return std::count(keys.begin(), keys.end(), '\n');
  };
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return lines() == 1; })) << dir.Read("keys.txt");
  // Each key on its own: the next is typed once the last one's line is written,
  // so that a lone Esc has been told from the start of a sequence.
  const char* keys[] = {"Up",  "Down", "Left", "Right", "Home", "End", "PPage", "NPage", "IC",
                        "DC",  "BSpace", "Enter", "Tab", "BTab", "Escape", "F1", "F5", "F12",
                        "M-x", "C-a", "C-Up", "a", "Z"};
  auto type = [&](const std::string& key, bool literal) {
    auto before = lines();
    tmux.SendKeys(key, literal);
    return WaitUntil(kPatientMs, [&] { return lines() > before; });
  };
  for (const char* key : keys) ASSERT_TRUE(type(key, false)) << key << "\n" << dir.Read("keys.txt");
  ASSERT_TRUE(type(ShellQuote("ж"), true)) << dir.Read("keys.txt");
  tmux.SendKeys("q");
  ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string expected =
      "ready\nUp\nDown\nLeft\nRight\nHome\nEnd\nPageUp\nPageDown\nInsert\nDelete\nBackspace\n"
      "Enter\nTab\nTab shift\nEscape\nF1\nF5\nF12\nCharacter 120 alt\nCharacter 97 ctrl\n"
      "Up ctrl\nCharacter 97\nCharacter 90\nCharacter 166\nCharacter 113\n";
  EXPECT_EQ(dir.Read("keys.txt"), expected);
}

TEST(Terminal, AnInterruptGivesTheTerminalBackInItsOwnMode) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::string file = dir.File("keys.txt");
  TmuxSession tmux;
  // The shell survives the interrupt (a trap, which children do not inherit).
  ASSERT_TRUE(tmux.Start("trap : INT; " + ChildRoleCommand("keys", file) +
                         "; echo status $? >" +
                         ShellQuote(dir.File("after.txt")) + "; stty -a >>" +
                         ShellQuote(dir.File("after.txt"))));
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return dir.Read("keys.txt").find("ready") != std::string::npos; }));
  tmux.SendKeys("C-c");
  ASSERT_EQ(tmux.WaitForExit(kPatientMs), 0);
  std::string after = dir.Read("after.txt");
  EXPECT_NE(after.find("status 130"), std::string::npos) << after;  // ended by SIGINT itself
  EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
  EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
}

// The decoder on the bytes of each key, nothing arriving after them.
TEST(TerminalKeys, DecodesTheBytesOfEachKey) {
  const struct {
    const char* bytes;
    const char* keys;  // the events, "|" between them
  } cases[] = {
      {"\033[A", "Up"},
      {"\033[1;5C", "Right ctrl"},
      {"\033[3;3~", "Delete alt"},
      {"\033OP", "F1"},
      {"\033[[A", "F1"},
      {"\033[Z", "Tab shift"},
      {"\033", "Escape"},
      {"\033\033", "Escape|Escape"},
      {"\033x", "Character 120 alt"},
      {"\033[", "Character 91 alt"},
      {"\r\t\x7F", "Enter|Tab|Backspace"},
      {"\x01", "Character 97 ctrl"},
      {"\033[99;99;99;99;99;99;99;99;99;99;99;99;99;99;99q", ""},  // no key: passed over
  };
  for (const auto& c : cases) {
    TerminalKeyEvent events[8];
    int count = TerminalDecodeBytes(reinterpret_cast<const uint8_t*>(c.bytes),
                                    static_cast<int>(std::strlen(c.bytes)), events, 8);
    std::string keys;
    for (int i = 0; i < count; ++i) keys += (i > 0 ? "|" : "") + Described(events[i]);
    EXPECT_EQ(keys, c.keys) << c.bytes + 1;
  }
}

TEST(Terminal, NoTerminalMeansNoKeyboardAndNoScreen) {
  // Under the test runner stdin is not a terminal when run from ctest; the
  // operations must then answer at once instead of waiting.
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "stdin is a terminal here";
  TerminalKeyEvent event;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TerminalPollKey(&event, 2000), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_FALSE(TerminalHasKeyboard());
}

}  // namespace
