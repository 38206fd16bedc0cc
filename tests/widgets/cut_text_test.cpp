#include "widgets/cut_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A marked cell holds a blank; the mark is drawn there.
TEST(CutText, EveryCutIsMarked) {
  struct Case {
    const char* text;
    int columns;
    CutKeep keep;
    const char* cells;
    int leftMark, rightMark;
  } cases[] = {
      {"areas/utils/*.*", 15, CutKeep::End, "areas/utils/*.*", -1, -1},  // fits whole
      {"areas/utils/*.*", 13, CutKeep::End, " as/utils/*.*", 0, -1},    // its end
      {"areas/utils/*.*", 13, CutKeep::Middle, "areas/ ls/*.*", -1, 6},  // start and end
      {"file_id.diz", 10, CutKeep::Middle, "file d.diz", -1, 4},
      {"abc", 1, CutKeep::Middle, " ", -1, 0},
      {"abc", 0, CutKeep::End, "", -1, -1},
  };
  for (const Case& c : cases) {
    CutText cut = CutToColumns(c.text, c.columns, c.keep);
    EXPECT_EQ(cut.cells, c.cells) << c.text << " in " << c.columns;
    EXPECT_EQ(cut.leftMark, c.leftMark) << c.text << " in " << c.columns;
    EXPECT_EQ(cut.rightMark, c.rightMark) << c.text << " in " << c.columns;
  }
}

// A text being edited: the part from its scroll position, marked at each side
// it goes on, except in the cells next to the caret.
TEST(CutText, TheEditedPartIsMarkedAwayFromTheCaret) {
  struct Case {
    int first, columns, caret;
    const char* cells;
    int leftMark, rightMark;
  } cases[] = {
      {0, 10, 4, "0123456789", -1, -1},
      {3, 5, -1, " 456 ", 0, 4},
      {3, 5, 3, "3456 ", -1, 4},   // the caret before 3: the character it would delete stays
      {3, 5, 4, "3456 ", -1, 4},   // the caret after 3
      {3, 5, 8, " 4567", 0, -1},   // the caret after 7
      {5, 5, 10, " 6789", 0, -1},  // the end: nothing on the right
  };
  for (const Case& c : cases) {
    CutText cut = ScrolledToColumns("0123456789", c.first, c.columns, c.caret);
    EXPECT_EQ(cut.cells, c.cells) << c.first << " " << c.caret;
    EXPECT_EQ(cut.leftMark, c.leftMark) << c.first << " " << c.caret;
    EXPECT_EQ(cut.rightMark, c.rightMark) << c.first << " " << c.caret;
  }
}

TEST(CutText, TheStartEveryRowShares) {
  EXPECT_EQ(SharedStart({"areas/a/*.*", "areas/b/*.*", "areas/"}), 6u);
  EXPECT_EQ(SharedStart({"abc", "ab"}), 2u);
  EXPECT_EQ(SharedStart({"ab", "cd"}), 0u);
  EXPECT_EQ(SharedStart({"only"}), 0u);
  EXPECT_EQ(SharedStart({}), 0u);
}

}  // namespace
