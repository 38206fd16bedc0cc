/*
 * Checks the text screen through its cell array and through two hooks, a presenter and a mode
 * handler. The fixture zeroes textScreen before a test and installs a presenter that copies what
 * TextScreenPresent hands over into the global presented, where the test reads it. Mode changes
 * are watched in the same way, by a handler that keeps the last mode. Font loading is checked
 * against textFontGlyphs with files written to a scratch directory. Screen, mode and hooks are
 * globals that outlive a test, so TearDown unhooks both and goes back to kTextModeNumber.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/run_program.h"

namespace {

struct PresentedFrame {
  int calls = 0;
  uint8_t cells[kTextScreenBytes];
  int column = -1, row = -1;
  bool visible = false;
};
PresentedFrame presented;

void CapturePresenter(const uint8_t* cells, int column, int row, bool visible) {
  ++presented.calls;
  std::memcpy(presented.cells, cells, kTextScreenBytes);
  presented.column = column;
  presented.row = row;
  presented.visible = visible;
}

int lastHandledMode = -1;
void RecordMode(int mode) { lastHandledMode = mode; }

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(textScreen, 0, sizeof textScreen);
    presented = PresentedFrame{};
    SetTextScreenPresenter(CapturePresenter);
  }
  void TearDown() override {
    SetTextScreenPresenter(nullptr);
    // The handler goes first, so that the return to text mode no longer reaches RecordMode.
    SetVideoModeHandler(nullptr);
    VideoSetMode(kTextModeNumber);
  }
  // A cell is two bytes, character then attribute, and a row is 80 cells: (79, 3) is at byte 638,
  // and the next cell, at 640, is (0, 4).
  static uint8_t Char(int column, int row) { return textScreen[row * 160 + column * 2]; }
  static uint8_t Attr(int column, int row) { return textScreen[row * 160 + column * 2 + 1]; }
};

TEST_F(TextScreenTest, WriteIsLinearAcrossRows) {
  TextWrite(79, 3, "abc", 3, 0x1E);
  EXPECT_EQ(Char(79, 3), 'a');
  EXPECT_EQ(Char(0, 4), 'b');
  EXPECT_EQ(Char(1, 4), 'c');
  EXPECT_EQ(Attr(1, 4), 0x1E);
  EXPECT_EQ(Char(2, 4), 0);  // exactly count cells
}

TEST_F(TextScreenTest, WritesNothingOutsideTheScreen) {
  // Sanitizers report any write past the array; the in-range cells are written.
  struct Case {
    int column, row, count;
    int expectedWritten;
  } cases[] = {
      {79, 24, 3, 1},   // the last cell only
      {0, 25, 5, 0},    // below the screen
      {0, -1, 81, 1},   // starts above: only cell (0, 0) is on the screen
      {-2, 0, 3, 1},    // left of column 0 is the row above
      {0, 1000000, 1, 0},
  };
  for (const Case& c : cases) {
    std::memset(textScreen, 0, sizeof textScreen);
    std::string text(static_cast<size_t>(c.count), 'x');
    // The start is cell row * 80 + column, even when negative: {0, -1, 81} covers cells -80 to 0
    // and {79, 24, 3} covers 1999 to 2001, so each leaves one 'x'.
    TextWrite(c.column, c.row, text.data(), c.count, 7);
    int written = 0;
    for (int i = 0; i < kTextScreenBytes; i += 2) written += textScreen[i] == 'x';
    EXPECT_EQ(written, c.expectedWritten) << c.column << "," << c.row << " count " << c.count;
  }
}

TEST_F(TextScreenTest, PresentHandsCellsAndCursorToThePresenter) {
  TextWrite(0, 0, "\xAF\xE0", 2, 0x4F);  // CP866 bytes pass through untouched
  TextSetCursor(10, 20);
  TextCursorShape(12, 14);
  TextScreenPresent();
  ASSERT_EQ(presented.calls, 1);
  EXPECT_EQ(presented.cells[0], 0xAF);
  EXPECT_EQ(presented.cells[2], 0xE0);
  EXPECT_EQ(presented.cells[3], 0x4F);
  EXPECT_EQ(presented.column, 10);
  EXPECT_EQ(presented.row, 20);
  EXPECT_TRUE(presented.visible);
  // A first line past the last one hides the cursor.
  TextCursorShape(1, 0);
  TextScreenPresent();
  EXPECT_FALSE(presented.visible);
  EXPECT_TRUE(TextScreenIsShown());
}

TEST_F(TextScreenTest, ModesAreRecordedAndTextModeKeepsTheCells) {
  EXPECT_EQ(VideoGetMode(), kTextModeNumber);
  SetVideoModeHandler(RecordMode);
  TextWrite(5, 5, "keep", 4, 7);
  VideoSetMode(0x4114);
  EXPECT_EQ(lastHandledMode, 0x4114);
  EXPECT_EQ(VideoGetMode(), 0x4114);
  VideoSetMode(3);
  EXPECT_EQ(lastHandledMode, 3);
  EXPECT_EQ(VideoGetMode(), 3);
  EXPECT_EQ(Char(5, 5), 'k');
}

TEST_F(TextScreenTest, LoadTextFontReadsGlyphRowsAndReportsMissingFiles) {
  ScratchDir dir;
  EXPECT_EQ(LoadTextFont(dir.File("missing.fnt").c_str()), -1);
  EXPECT_EQ(LoadTextFont(nullptr), 0);
  // The file is a height byte, then 17 bytes for each of the 256 glyphs: a lead byte and 16 rows.
  // The lead bytes are not kept in textFontGlyphs, so row 3 of glyph 0x41 is at 0x41 * 16 + 3.
  std::string font(1, '\x10');
  for (int c = 0; c < 256; ++c) {
    font += '\x08';
    for (int r = 0; r < 16; ++r) font += static_cast<char>(c ^ r);
  }
  dir.Write("font.fnt", font);
  EXPECT_EQ(LoadTextFont(dir.File("font.fnt").c_str()), 0);
  EXPECT_EQ(textFontGlyphs[0x41 * 16 + 3], 0x41 ^ 3);
  EXPECT_EQ(textFontGlyphs[255 * 16 + 15], 255 ^ 15);
  // A short file, or one of another height, is not taken: the glyphs stay.
  dir.Write("short.fnt", std::string("\x10\x08", 2) + std::string(16, '\xFF'));
  EXPECT_EQ(LoadTextFont(dir.File("short.fnt").c_str()), -1);
  // The length is that of the good file, so the height byte alone must get it refused.
  dir.Write("tall.fnt", std::string(1, '\x11') + font.substr(1));
  EXPECT_EQ(LoadTextFont(dir.File("tall.fnt").c_str()), -1);
  // Row 0 of glyph 0 is 0 ^ 0; an 0xFF here would mean that the short file was copied before it
  // was refused.
  EXPECT_EQ(textFontGlyphs[0], 0);
  EXPECT_EQ(textFontGlyphs[0x41 * 16 + 3], 0x41 ^ 3);
}

}  // namespace
