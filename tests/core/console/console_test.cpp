/*
 * Checks what ConsoleWrite leaves in the places it feeds: the cell buffer, the text screen cut
 * from it, the log file and the plain-line sink. The first fixture points all of these at things a
 * test can read, so a test writes and then compares cells, captured lines and log bytes. These
 * places are process-wide globals, which SetUp clears and TearDown puts back so that tests do not
 * depend on their order. The second fixture runs the whole program in a scratch directory and
 * compares its stdout with its log.
 */
#include "support/console_visual.h"
#include "core/console/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/console/banner.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "platform/text_screen.h"
#include "support/run_program.h"

namespace {

// Global because the presenter is a plain function with no context argument; SetUp sets it back to
// 0.
int presentCount = 0;
void CountPresent(const uint8_t*, int, int, bool) { ++presentCount; }

std::vector<std::string> plainLines;
void CaptureLine(const char* text, int length) { plainLines.emplace_back(text, length); }

// In-process runs of ConsoleWrite on the TEXT screen with a log in a scratch dir.
class ConsoleTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  int savedMode = 0;

  // Clears the buffers after the mode is chosen and installs the presenter and sink before a test
  // writes, so counts and lines come from the test alone.
  void SetUp() override {
    savedMode = Config.visualMode;
    UseVisual(0);
    std::memset(consoleBuffer, 0, sizeof consoleBuffer);
    std::memset(textScreen, 0, sizeof textScreen);
    consoleRow = consoleColumn = 0;
    presentCount = 0;
    plainLines.clear();
    SetTextScreenPresenter(CountPresent);
    SetStandardOutputSink(CaptureLine);
    // The host encoding is fixed, so the expected log bytes do not depend on the locale of the
    // machine.
    SetHostCodeset("UTF-8");
    logHandle = FileCreate(dir.File("console.log").c_str());
    ASSERT_NE(logHandle, -1);
  }
  void TearDown() override {
    FileClose(logHandle);
    logHandle = -1;
    UseVisual(savedMode);
    consoleRow = consoleColumn = 0;
    SetTextScreenPresenter(nullptr);
    SetStandardOutputSink(nullptr);
    SetHostCodeset(nullptr);
  }

  // Reads the file by name while logHandle is still open, so each write must have reached the file
  // by the time ConsoleWrite returns.
  std::string Log() { return dir.Read("console.log"); }
  // The characters of a buffer row up to its first empty cell.
  static std::string BufferRow(int row) { return RowText(consoleBuffer + row * 160); }
  static std::string ScreenRow(int row) { return RowText(textScreen + row * 160); }
  // A cell is two bytes, character then attribute, so 80 cells fill 160 bytes. Reading stops at
  // the first zero character: a row with only an "x" in column 3 reads as "".
  static std::string RowText(const uint8_t* cells) {
    std::string text;
    for (int c = 0; c < 80 && cells[c * 2] != 0; ++c) text += static_cast<char>(cells[c * 2]);
    return text;
  }
  static uint8_t Attribute(int row, int column) { return consoleBuffer[row * 160 + column * 2 + 1]; }
  static void WriteLines(int count) {
    for (int i = 0; i < count; ++i) ConsoleWrite(("L" + std::to_string(i) + "\n\r").c_str(), 7);
  }
};

// The two empty log lines come from the text that begins with a break and from the empty text. The
// null text adds no line.
TEST_F(ConsoleTest, LogGetsOneLineCutAtTheFirstBreak) {
  ConsoleWrite("abc\n\rdef", 15);
  ConsoleWrite("\n\rstarts with a break", 7);
  ConsoleWrite("", 7);
  ConsoleWrite(nullptr, 0);        // only redraws
  ConsoleWrite("\x8f\xe0\xa8", 7);  // CP866 "При"
  EXPECT_EQ(Log(), "abc\r\n\r\n\r\n\xd0\x9f\xd1\x80\xd0\xb8\r\n");
}

TEST_F(ConsoleTest, LineBreaksMoveTheWritePosition) {
  ConsoleWrite("abc\n\rdef", 15);
  EXPECT_EQ(BufferRow(0), "abc");
  EXPECT_EQ(BufferRow(1), "def");
  EXPECT_EQ(Attribute(1, 0), 15);
  EXPECT_EQ(consoleRow, 1);
  EXPECT_EQ(consoleColumn, 3);
  // The finished row went out as a plain line.
  EXPECT_EQ(plainLines, std::vector<std::string>{"abc"});
}

TEST_F(ConsoleTest, EmptyRowsAreEmptyPlainLines) {
  ConsoleWrite("a\n\r\n\r", 7);
  ConsoleWrite("b  c\n\r", 7);
  EXPECT_EQ(plainLines, (std::vector<std::string>{"a", "", "b  c"}));
}

// The column is set back by hand, so the line feed erases "def" in columns 3 to 5. The "x" then
// lands at byte 160 + 3 * 2 = 166.
TEST_F(ConsoleTest, LineFeedAloneKeepsTheColumnAndBlanksTheRest) {
  ConsoleWrite("abcdef", 7);
  consoleColumn = 3;
  ConsoleWrite("\n", 7);
  EXPECT_EQ(consoleRow, 1);
  EXPECT_EQ(consoleColumn, 3);
  for (int c = 3; c < 80; ++c) EXPECT_EQ(consoleBuffer[c * 2], 0) << c;
  ConsoleWrite("x", 9);
  EXPECT_EQ(consoleBuffer[160 + 3 * 2], 'x');
  EXPECT_EQ(consoleBuffer[160], 0);
}

// A carriage return does not finish the row, so no plain line goes out for the first text. The
// second is 11 characters long against 19, and its break must blank columns 11 to 18.
TEST_F(ConsoleTest, CarriageReturnOverwritesTheRow) {
  ConsoleWrite("Scanning area FILES\r", 15);
  ConsoleWrite("FILES: done\n\r", 7);
  EXPECT_EQ(BufferRow(0), "FILES: done");
  EXPECT_EQ(plainLines, std::vector<std::string>{"FILES: done"});
  EXPECT_EQ(Log(), "Scanning area FILES\r\nFILES: done\r\n");
}

// The column rests at 80, one past the last cell, and the text does not wrap. The log still gets
// all 100 characters.
TEST_F(ConsoleTest, TextBeyondColumn79IsDropped) {
  ConsoleWrite(std::string(100, 'w').c_str(), 7);
  EXPECT_EQ(BufferRow(0), std::string(80, 'w'));
  EXPECT_EQ(consoleColumn, 80);
  EXPECT_EQ(consoleBuffer[160], 0);
  EXPECT_EQ(Log(), std::string(100, 'w') + "\r\n");
}

// The screen's 25 rows end at the write position: row 30 is at the bottom, so row 30 - 24 = 6 is
// on top.
TEST_F(ConsoleTest, WindowFollowsTheWritePosition) {
  WriteLines(30);
  EXPECT_EQ(consoleRow, 30);
  EXPECT_EQ(ScreenRow(0), "L6");
  EXPECT_EQ(ScreenRow(23), "L29");
  EXPECT_EQ(ScreenRow(24), "");
  EXPECT_EQ(presentCount, 30);
}

// L0 to L98 fill rows 0 to 98 without scrolling. Each of the other 31 lines scrolls once, which
// puts L31 in row 0. The screen starts at row 99 - 24 = 75, which holds L106.
TEST_F(ConsoleTest, BufferScrollsPastItsHundredRows) {
  WriteLines(130);
  EXPECT_EQ(consoleRow, kConsoleRows - 1);
  EXPECT_EQ(BufferRow(0), "L31");
  EXPECT_EQ(BufferRow(98), "L129");
  EXPECT_EQ(ScreenRow(0), "L106");
  EXPECT_EQ(ScreenRow(23), "L129");
  EXPECT_EQ(ScreenRow(24), "");
  ASSERT_EQ(plainLines.size(), 130u);
  EXPECT_EQ(plainLines.back(), "L129");
}

// The caller's step leaves the row at 100, outside the buffer. The write has to scroll once before
// it stores a cell, which moves L98 from row 98 to 97.
TEST_F(ConsoleTest, RowMovedPastTheBufferByACallerStaysInside) {
  WriteLines(99);
  ++consoleRow;  // as AskAbort does below the last row
  ConsoleWrite("Stop? (Y/N)", 1);
  EXPECT_EQ(consoleRow, kConsoleRows - 1);
  EXPECT_EQ(BufferRow(99), "Stop? (Y/N)");
  EXPECT_EQ(BufferRow(97), "L98");
}

// The console's banner row 2 is the start-up screen's row 2: the rights notice
// right-aligned to the last column, cell for cell.
TEST_F(ConsoleTest, BannerDateRowMatchesTheStartUpScreen) {
  WriteConsoleBanner();
  EXPECT_EQ(consoleRow, 3);
  EXPECT_EQ(consoleColumn, 0);
  // The copied rows hold attributes as well as characters, so the comparison covers colours too.
  std::vector<uint8_t> consoleRow2(consoleBuffer + 2 * 160, consoleBuffer + 3 * 160);
  WriteScreenBanner();
  std::vector<uint8_t> screenRow2(textScreen + 2 * 160, textScreen + 3 * 160);
  EXPECT_EQ(consoleRow2, screenRow2);
  std::string rights = kBannerRights;
  EXPECT_EQ(consoleRow2[79 * 2], static_cast<uint8_t>(rights.back()));
  // The log holds the rows as the screen shows them.
  std::string padded = std::string(45 - rights.size(), ' ') + rights;
  std::string row2 = std::string("Compiled on ") + BuildDate() + " at " + BuildTime() + padded;
  // The 11 has to equal the length of kBannerTitle, or the tagline is expected in the wrong
  // column.
  std::string row0 = std::string(kBannerTitle) + std::string(kBannerTitleWidth - 11, ' ') + kBannerTagline;
  EXPECT_EQ(Log(), row0 + "\r\n" + kBannerOwnership + "\r\n" + row2 + "\r\n");
}

// The presenter and the sink stay installed, so the zero count and the empty list show that
// neither was called.
TEST_F(ConsoleTest, NoneWritesOnlyTheLog) {
  UseVisual(-1);
  ConsoleWrite("quiet\n\rline", 15);
  EXPECT_EQ(Log(), "quiet\r\n");
  EXPECT_EQ(consoleRow, 0);
  EXPECT_EQ(consoleBuffer[0], 0);
  EXPECT_EQ(presentCount, 0);
  EXPECT_TRUE(plainLines.empty());
}

TEST_F(ConsoleTest, WithoutALogOnlyTheScreenChanges) {
  FileClose(logHandle);
  logHandle = -1;
  ConsoleWrite("screen only", 7);
  EXPECT_EQ(BufferRow(0), "screen only");
  EXPECT_EQ(Log(), "");
}

// The real program run from a pipe: finished console rows go to stdout, every
// ConsoleWrite to the log, both in the host encoding.
class ConsoleProgramTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  // The config names its files without a path, so they are looked up in the scratch directory the
  // program is run in.
  void Configure(const std::string& language, const std::string& visual) {
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/" + language) + " " +
             ShellQuote(dir.File(language)));
    dir.Write("kestran2.cfg", "LengFile " + language + "\r\nLogFile run.log\r\nVisual " + visual + "\r\n");
  }
};

// Three writes, "KESTRAN2", " SCAN " and the description, make three log lines but a single stdout
// row.
TEST_F(ConsoleProgramTest, UsageScreenGoesToStdoutAndLog) {
  Configure("english.lng", "TEXT");
  ProgramResult run = RunKestran(dir.path, {});
  EXPECT_EQ(run.exitCode, 0);
  // Screen rows, as the sysop would have seen them.
  EXPECT_NE(run.output.find("\nUsage:\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nKESTRAN2 SCAN     scan the file areas:"), std::string::npos);
  EXPECT_NE(run.output.find("\nKESTRAN2 COMPILE  turn the text"), std::string::npos);
  EXPECT_NE(run.output.find("\nKESTRAN2 SCAN BUILD\nKESTRAN2 GRAPH\n\nPress any key.\n"),
            std::string::npos);
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  // One log line per ConsoleWrite.
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("\r\nKESTRAN2\r\n SCAN \r\n    scan the file areas:"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nPress any key.\r\n"), std::string::npos);
}

TEST_F(ConsoleProgramTest, RussianTextsAreShownInTheHostEncoding) {
  Configure("russian.lng", "TEXT");
  ProgramResult run = RunKestran(dir.path, {});
  EXPECT_NE(run.output.find("\nЗапуск:\n"), std::string::npos) << run.output;
  EXPECT_NE(dir.Read("run.log").find("\r\nНажмите любую клавишу.\r\n"), std::string::npos);
}

// The log still holds the usage text, which shows that the program got that far and only the
// screen was silent.
TEST_F(ConsoleProgramTest, NoneKeepsStdoutQuiet) {
  Configure("english.lng", "NONE");
  ProgramResult run = RunKestran(dir.path, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("Usage:"), std::string::npos) << run.output;
  EXPECT_NE(dir.Read("run.log").find("\r\n    scan the file areas:"), std::string::npos);
}

}  // namespace
