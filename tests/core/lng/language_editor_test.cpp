// The language editor driven by the scripted keyboard: the table it leaves, the
// file F2 writes, and the cells of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/lng/language_editor.h"
#include "core/console/messages.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "input/layouts.h"
#include "platform/text_screen.h"
#include "support/run_program.h"

namespace {

// The codes 0x47 to 0x53 are shared with the numeric pad, which is why Press marks them with an E0
// prefix. F2, Enter and Backspace lie outside that range and go without it.
constexpr uint8_t kRight = 0x4D, kLeft = 0x4B, kDown = 0x50, kUp = 0x48, kPageUp = 0x49,
                  kPageDown = 0x51, kEnd = 0x4F, kHome = 0x47, kDelete = 0x53, kF2 = 0x3C,
                  kEnter = kScanEnter, kBackspace = kScanBackspace;

// Set-1 bytes as the terminal source makes them.
struct Keys {
  std::vector<uint8_t> bytes;
  // Each press is sent with its release, which is the code with the top bit set. Right becomes E0
  // 4D E0 CD, while F2 is just 3C BC. A count of 0 adds nothing.
  Keys& Press(uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      bool extended = code >= 0x47 && code <= 0x53;
      if (extended) bytes.push_back(0xE0);
      bytes.push_back(code);
      if (extended) bytes.push_back(0xE0);
      bytes.push_back(static_cast<uint8_t>(code | 0x80));
    }
    return *this;
  }
  // Characters of the US layout, capitals with left Shift.
  Keys& Type(const std::string& text) {
    // Searches table 0 before table 3, so a character found in both, such as a blank, is sent
    // without Shift. A character in neither is left out without notice, and the test would then
    // see a shorter text. The bytes name keys, not letters: what they produce depends on the
    // layout active in the editor.
    for (unsigned char c : text) {
      for (int layout : {0, 3}) {
        int code = 1;
        while (code < 128 && LayoutTables[layout][code] != c) ++code;
        if (code == 128) continue;
        if (layout == 3) bytes.push_back(kScanLeftShift);
        Press(static_cast<uint8_t>(code));
        if (layout == 3) bytes.push_back(kScanLeftShift | 0x80);
        break;
      }
    }
    return *this;
  }
  // X goes down and up while Alt is held, so the editor sees the two together.
  Keys& AltX() {
    bytes.insert(bytes.end(), {kScanAlt, kScanX, kScanX | 0x80, kScanAlt | 0x80});
    return *this;
  }
};

void NoPresenter(const uint8_t*, int, int, bool) {}

std::string Cell(int column, int row) { return std::string(1, static_cast<char>(textScreen[row * 160 + column * 2])); }
int Attribute(int column, int row) { return textScreen[row * 160 + column * 2 + 1]; }
// Reads on through zero characters, unlike a reader that stops at the first one. SetUp zeroes the
// screen, so a cell the editor never drew does not compare equal to a blank.
std::string RowText(int row, int from = 0, int count = 80) {
  std::string text;
  for (int column = from; column < from + count; ++column) text += Cell(column, row);
  return text;
}

// The length has to fit one byte, so texts may be at most 255 characters long.
std::string Record(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

class LanguageEditorTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string langPath;
  char* savedLengFile = nullptr;
  char* savedFontFile = nullptr;

  // The table itself is not filled here; each test calls SetTable before it runs the editor.
  void SetUp() override {
    ClearKeyState();
    SetTextScreenPresenter(NoPresenter);
    SetKeySource(ScriptedKeySource());
    langPath = dir.File("lang.lng");
    savedLengFile = Config.lengFile;
    savedFontFile = Config.fontFile;
    // Config keeps a pointer into langPath, so the string must not be changed or destroyed while
    // it is in use. TearDown puts the saved pointer back before the member goes away.
    Config.lengFile = langPath.data();
    Config.fontFile = nullptr;
    std::memset(textScreen, 0, sizeof textScreen);
  }
  void TearDown() override {
    SetKeySource(nullptr);
    SetTextScreenPresenter(nullptr);
    ClearKeyState();
    Config.lengFile = savedLengFile;
    Config.fontFile = savedFontFile;
    SetTable({});
  }
  // Frees all kLangCapacity slots and not just langCount of them, since the count may not match
  // what a test left behind. The new texts come from strdup, so they can be freed or resized like
  // other malloc memory.
  static void SetTable(const std::vector<std::string>& entries) {
    for (int i = 0; i < kLangCapacity; ++i) {
      std::free(LangTable[i]);
      // Slots beyond the new entries stay null, so the next call does not free them twice.
      LangTable[i] = nullptr;
    }
    langCount = static_cast<int>(entries.size());
    for (int i = 0; i < langCount; ++i) LangTable[i] = strdup(entries[i].c_str());
  }
  // Entries "E0" … "E<n-1>".
  static void SetNumbered(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) entries.push_back("E" + std::to_string(i));
    SetTable(entries);
  }
  static std::vector<std::string> Table() {
    std::vector<std::string> entries;
    for (int i = 0; i < langCount; ++i) entries.emplace_back(LangTable[i]);
    return entries;
  }
  // The whole script is queued before the editor starts, and EditLanguage returns when the script
  // runs out, so most tests need no Alt-X. Edit(Keys()) therefore draws the screen once and ends.
  // Each run starts on the first entry at column 0, and the table and screen stay as they were
  // left for the checks.
  void Edit(const Keys& keys) {
    ScriptKeyCodes(keys.bytes.data(), static_cast<int>(keys.bytes.size()));
    EditLanguage();
  }
  // The row is a screen row: row 0 is the top bar, so with nothing scrolled entry i stands on row
  // i + 1.
  static void ExpectCursor(int column, int row) {
    TextCursorState cursor = TextCursor();
    EXPECT_EQ(cursor.column, column);
    EXPECT_EQ(cursor.row, row);
  }
};

TEST_F(LanguageEditorTest, BarsEntriesAndCursorAreDrawn) {
  SetTable({"Hello", "World"});
  Edit(Keys());
  EXPECT_EQ(RowText(0), std::string(80, ' '));
  // The hints take 21 columns and 59 blanks fill the rest of the 80.
  EXPECT_EQ(RowText(24), " Exit Alt-X   Save F2" + std::string(59, ' '));
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(Attribute(column, 0), 48);
    // Columns 6 to 10 hold "Alt-X" and 19 to 20 hold "F2". Their attribute, 3E hex, has the same
    // background as the bar's 30 hex and differs only in the foreground.
    bool key = (column >= 6 && column < 11) || (column >= 19 && column < 21);
    EXPECT_EQ(Attribute(column, 24), key ? 62 : 48) << column;
  }
  EXPECT_EQ(RowText(1, 0, 6), "Hello ");
  // Column 4 is the last letter of "Hello"; from column 5 on the row has the attribute of an empty
  // line.
  EXPECT_EQ(Attribute(4, 1), 27);
  EXPECT_EQ(Attribute(5, 1), 31);
  EXPECT_EQ(RowText(2, 0, 5), "World");
  EXPECT_EQ(RowText(3), std::string(80, ' '));
  EXPECT_EQ(Attribute(0, 3), 31);
  EXPECT_EQ(RowText(23), std::string(80, ' '));
  ExpectCursor(0, 1);
  EXPECT_TRUE(TextCursor().visible);
  EXPECT_EQ(VideoGetMode(), kTextModeNumber);
}

// In "%12xz" the two digits and the letter after them belong to the escape, whatever the letter,
// and only the "z" is plain. In "%%1S" the first percent sign stands alone and the second begins
// the reference.
TEST_F(LanguageEditorTest, EscapesAreShownInTheirColours) {
  // Y: the percent sign (30), W: escape characters (31), c: plain text (27).
  struct Case {
    const char* text;
    const char* colours;
  } const cases[] = {
      {"a%1Sb", "cYWWc"},
      {"%ENTER%enterx", "YWWWWWYWWWWWc"},
      {"%ENTEx", "Yccccc"},   // neither ENTER nor HOME nor digits: only the "%"
      {"%HOMEr", "YWWWWc"},
      {"%12xz", "YWWWc"},
      {"%x1", "Ycc"},
      {"ab%1", "ccYc"},       // a digit with nothing after it is no reference
      {"%%1S", "YYWW"},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.emplace_back(c.text);
  SetTable(texts);
  Edit(Keys());
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string shown;
    for (size_t column = 0; column < texts[i].size(); ++column) {
      int attribute = Attribute(static_cast<int>(column), static_cast<int>(i) + 1);
      // An attribute outside the three expected ones turns into "?", so a failure shows the column
      // where it occurred.
      shown += attribute == 30 ? 'Y' : attribute == 31 ? 'W' : attribute == 27 ? 'c' : '?';
    }
    EXPECT_EQ(shown, cases[i].colours) << texts[i];
    EXPECT_EQ(RowText(static_cast<int>(i) + 1, 0, static_cast<int>(texts[i].size())), texts[i]);
  }
}

// End puts the cursor at position 100, which is scroll 21 plus column 79. The row then shows
// positions 21 to 99, so the "%" at 20 is out of sight. The colouring has to start from the
// beginning of the text, or the letters of the escape in columns 0 to 4 would look plain.
TEST_F(LanguageEditorTest, EndScrollsALongTextAndColumn79StaysBlank) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  text.replace(20, 6, "%ENTER");  // the escape starts left of the window
  SetTable({text, "short"});
  Edit(Keys().Press(kEnd));
  ExpectCursor(79, 1);
  EXPECT_EQ(RowText(1, 0, 79), text.substr(21, 79));
  EXPECT_EQ(Cell(79, 1), " ");
  EXPECT_EQ(Attribute(79, 1), 31);
  EXPECT_EQ(Attribute(0, 1), 31);  // the N of ENTER
  EXPECT_EQ(Attribute(5, 1), 27);
  EXPECT_EQ(RowText(2), std::string(80, ' '));  // "short" lies left of the window
}

// The position in the text is the scroll plus the screen column. After Right 85 the cursor is at
// column 79 with scroll 6, so the end of "abcde", position 5, lies left of the window and End
// scrolls to 5. After Right 90 the scroll is 11, and End on the 100-character text raises it to 21
// with the column still 79.
TEST_F(LanguageEditorTest, EndAndHomeFollowTheScrollArithmetic) {
  std::string long100(100, 'x');
  struct Case {
    Keys keys;
    int column;
    const char* why;
  } cases[] = {
      {Keys().Press(kEnd), 5, "text shorter than the window"},
      {Keys().Press(kRight, 85).Press(kEnd), 0, "scrolled past the end: scroll to the end"},
      {Keys().Press(kDown).Press(kEnd).Press(kHome), 0, "Home"},
      {Keys().Press(kRight, 90).Press(kDown).Press(kEnd), 79, "scrolled, long text"},
  };
  for (Case& c : cases) {
    SetTable({"abcde", long100});
    Edit(c.keys);
    EXPECT_EQ(TextCursor().column, c.column) << c.why;
  }
  // After Right 85 and End on "abcde": scrollColumn 5, so column 0 shows nothing.
  SetTable({"abcde", long100});
  Edit(Keys().Press(kRight, 85).Press(kEnd));
  // The scroll applies to all rows together: nothing of "abcde" is left from position 5 on, while
  // the long text still has 95 characters to fill its 79 columns.
  EXPECT_EQ(RowText(1), std::string(80, ' '));
  EXPECT_EQ(RowText(2, 0, 79), std::string(79, 'x'));
}

// Screen rows 1 to 23 hold entries, so a page is 23. Down 23 reaches entry 23, which would need
// row 24, so the window moves to start at E1. Down 10 and a page would reach 33, past the last
// entry 29, so 29 becomes the top line. Three pages down reach 69, and one page up gives 46.
TEST_F(LanguageEditorTest, ArrowsAndPagesMoveWithinTheTable) {
  struct Case {
    int count;
    Keys keys;
    int row;          // cursor row on the screen
    const char* top;  // text on screen row 1
    const char* why;
  } cases[] = {
      {3, Keys().Press(kUp), 1, "E0", "Up on the first entry"},
      {3, Keys().Press(kDown, 5), 3, "E0", "Down stops at the last entry"},
      {30, Keys().Press(kDown, 23), 23, "E1", "Down past row 23 scrolls"},
      {30, Keys().Press(kDown, 23).Press(kUp, 23), 1, "E0", "Up on row 1 scrolls back"},
      {100, Keys().Press(kPageDown), 1, "E23", "Page Down"},
      {30, Keys().Press(kDown, 10).Press(kPageDown), 1, "E29", "Page Down near the end: last entry on top"},
      {30, Keys().Press(kDown, 29).Press(kPageDown), 23, "E7", "Page Down on the last entry"},
      {100, Keys().Press(kPageDown, 3).Press(kPageUp), 1, "E46", "Page Up by a page"},
      {100, Keys().Press(kPageDown).Press(kDown, 10).Press(kPageUp), 11, "E0",
       "Page Up to the top: current 33 goes to row 10"},
      {100, Keys().Press(kDown, 5).Press(kPageUp), 1, "E0", "Page Up near the top"},
      {0, Keys().Press(kDown).Press(kPageDown).Press(kPageUp), 1, "", "empty table"},
  };
  for (Case& c : cases) {
    SetNumbered(c.count);
    Edit(c.keys);
    EXPECT_EQ(TextCursor().row, c.row) << c.why;
    // The comparison includes the blank after the text, so "E1" is not satisfied by a row showing
    // "E10".
    EXPECT_EQ(RowText(1, 0, static_cast<int>(std::strlen(c.top)) + 1), std::string(c.top) + " ") << c.why;
    EXPECT_EQ(langCount, c.count) << c.why;
  }
}

// The first 79 steps move the cursor and the last two scroll. Going back, 79 steps bring the
// cursor to column 0 with scroll 2, two more undo the scroll, and the 82nd does nothing.
TEST_F(LanguageEditorTest, LeftStopsAtTheStartAndRightScrollsAtColumn79) {
  SetTable({"abc"});
  Edit(Keys().Press(kLeft).Press(kRight, 81));
  ExpectCursor(79, 1);
  SetTable({"abc"});
  Edit(Keys().Press(kRight, 81).Press(kLeft, 79));
  ExpectCursor(0, 1);  // scrollColumn 2: column 0 shows the "c"
  EXPECT_EQ(Cell(0, 1), "c");
  SetTable({"abc"});
  Edit(Keys().Press(kRight, 81).Press(kLeft, 82));
  ExpectCursor(0, 1);
  EXPECT_EQ(Cell(0, 1), "a");
}

// The split at position 6 leaves "first " and " second". The left part loses its trailing blank
// and the right part keeps its leading one. The cursor goes to the start of the new entry 6, on
// row 7.
TEST_F(LanguageEditorTest, EnterSplitsAndShiftsTheLaterEntries) {
  SetNumbered(8);
  // "E5" was allocated with three bytes, so the slot has to grow before the longer text is copied
  // in.
  LangTable[5] = static_cast<char*>(std::realloc(LangTable[5], 20));
  std::strcpy(LangTable[5], "first  second");
  Edit(Keys().Press(kDown, 5).Press(kRight, 6).Press(kEnter));
  std::vector<std::string> expected = {"E0", "E1", "E2", "E3", "E4", "first", " second", "E6", "E7"};
  EXPECT_EQ(Table(), expected);
  ExpectCursor(0, 7);
}

// The cursor at 6 is past the 4 characters of "ab  ", so nothing is split off and the trailing
// blanks stay, unlike in a real split.
TEST_F(LanguageEditorTest, EnterAtOrPastTheEndInsertsAnEmptyEntry) {
  SetTable({"ab  ", "cd"});
  Edit(Keys().Press(kRight, 6).Press(kEnter));
  EXPECT_EQ(Table(), (std::vector<std::string>{"ab  ", "", "cd"}));
  ExpectCursor(0, 2);
}

// The new entry 23 would land on row 24, which is the bottom bar, so the window moves down by one
// and E1 becomes the top line.
TEST_F(LanguageEditorTest, EnterOnRow23ScrollsTheWindow) {
  SetNumbered(30);
  Edit(Keys().Press(kDown, 22).Press(kEnd).Press(kEnter));
  EXPECT_EQ(langCount, 31);
  ExpectCursor(0, 23);
  EXPECT_EQ(RowText(1, 0, 3), "E1 ");
  EXPECT_EQ(RowText(23), std::string(80, ' '));  // the new empty entry 23
  EXPECT_EQ(RowText(22, 0, 4), "E22 ");
}

// The cursor stands inside "E0", so a split would need one more slot. Neither the text nor the
// cursor may change when there is none.
TEST_F(LanguageEditorTest, EnterIsRefusedWhenAllSlotsAreUsed) {
  SetNumbered(kLangCapacity);
  Edit(Keys().Press(kRight).Press(kEnter));
  EXPECT_EQ(langCount, kLangCapacity);
  EXPECT_STREQ(LangTable[0], "E0");
  ExpectCursor(1, 1);
}

// The trailing blank of "five " is kept, and it is the only space in the result: the join adds
// none. The cursor lands at position 5, the old length of the upper text.
TEST_F(LanguageEditorTest, BackspaceAtTheStartJoinsWithoutABlank) {
  SetTable({"E0", "E1", "E2", "E3", "E4", "five ", "six", "E7"});
  Edit(Keys().Press(kDown, 6).Press(kBackspace));
  EXPECT_EQ(Table(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4", "five six", "E7"}));
  ExpectCursor(5, 6);  // where the two texts meet
}

TEST_F(LanguageEditorTest, BackspaceJoinOntoALongTextScrolls) {
  SetTable({std::string(90, 'a'), "b"});
  Edit(Keys().Press(kDown).Press(kBackspace));
  EXPECT_EQ(Table(), (std::vector<std::string>{std::string(90, 'a') + "b"}));
  ExpectCursor(79, 1);
  // scrollColumn 11: the "b" stands in column 79, which shows no text.
  EXPECT_EQ(RowText(1), std::string(79, 'a') + " ");
}

// Trimming does not pull the cursor back: "ab c" shrinks to "ab", two characters, while the cursor
// stays at column 3.
TEST_F(LanguageEditorTest, BackspaceInsideAndPastTheText) {
  struct Case {
    const char* text;
    int right;
    const char* result;
    int column;
  } cases[] = {
      {"ab cd", 3, "abcd", 2},     // removes the character before the cursor
      {"ab c", 4, "ab", 3},        // and then the trailing blanks
      {"abc", 6, "abc", 5},        // past the end: only moves left
      {"abc", 0, "abc", 0},        // first entry, position 0: nothing
  };
  for (const Case& c : cases) {
    SetTable({c.text});
    Edit(Keys().Press(kRight, c.right).Press(kBackspace));
    EXPECT_EQ(Table(), std::vector<std::string>{c.result}) << c.text << " " << c.right;
    EXPECT_EQ(TextCursor().column, c.column) << c.text << " " << c.right;
  }
}

// Removing the "x" leaves "ab ", whose blank is trimmed as well. The cursor stays at 3, now past
// the end, and the next entry is not drawn in.
TEST_F(LanguageEditorTest, DeleteInsideRemovesACharacterAndTrailingBlanks) {
  SetTable({"ab x", "next"});
  Edit(Keys().Press(kRight, 3).Press(kDelete));
  EXPECT_EQ(Table(), (std::vector<std::string>{"ab", "next"}));
  ExpectCursor(3, 1);
}

// The upper text is first filled with five blanks up to the cursor at 8, and then "def" is
// appended there. The last entry has nothing below it to join.
TEST_F(LanguageEditorTest, DeletePastTheEndJoinsAfterBlanks) {
  SetTable({"abc", "def", "ghi"});
  Edit(Keys().Press(kRight, 8).Press(kDelete));
  EXPECT_EQ(Table(), (std::vector<std::string>{"abc     def", "ghi"}));
  SetTable({"abc", "def"});
  Edit(Keys().Press(kDown).Press(kRight, 5).Press(kDelete));  // the last entry: nothing
  EXPECT_EQ(Table(), (std::vector<std::string>{"abc", "def"}));
}

// After "b" the cursor is at 2 and three steps take it to 5. The blank typed there only moves it
// to 6. The "Z" then fills positions 3 to 5 with blanks before it goes in at 6, so blanks past the
// end are stored only once a visible character follows them.
TEST_F(LanguageEditorTest, TypingInsertsPadsAndSkipsBlanksPastTheEnd) {
  SetTable({"ac"});
  Edit(Keys().Press(kRight).Type("b").Press(kRight, 3).Type(" ").Type("Z"));
  EXPECT_EQ(Table(), std::vector<std::string>{"abc   Z"});
  ExpectCursor(7, 1);
  SetTable({"ab"});
  Edit(Keys().Press(kRight, 4).Type("  "));
  EXPECT_EQ(Table(), std::vector<std::string>{"ab"});
  ExpectCursor(6, 1);
}

// A record states its length in one byte, so 255 is the most that can be saved. A join counts the
// padding too: 6 + 250 = 256 is refused, and 5 + 250 = 255 is allowed. A refused change leaves
// both entries as they were.
TEST_F(LanguageEditorTest, TextsNeverGrowPast255Bytes) {
  std::string full(255, 'f');
  struct Case {
    std::vector<std::string> table;
    Keys keys;
    std::vector<std::string> result;
    const char* why;
  } cases[] = {
      {{full}, Keys().Type("x"), {full}, "typing into a full text"},
      {{std::string(254, 'f')}, Keys().Press(kEnd).Type("xy"), {std::string(254, 'f') + "x"}, "up to 255"},
      {{"ab"}, Keys().Press(kRight, 255).Type("x"), {"ab"}, "padding past 255"},
      {{std::string(200, 'a'), std::string(56, 'b')}, Keys().Press(kDown).Press(kBackspace),
       {std::string(200, 'a'), std::string(56, 'b')}, "Backspace join"},
      {{std::string(200, 'a'), std::string(55, 'b')}, Keys().Press(kDown).Press(kBackspace),
       {std::string(200, 'a') + std::string(55, 'b')}, "Backspace join to exactly 255"},
      {{"a", std::string(250, 'b')}, Keys().Press(kRight, 6).Press(kDelete),
       {"a", std::string(250, 'b')}, "Delete join"},
      {{"a", std::string(250, 'b')}, Keys().Press(kRight, 5).Press(kDelete),
       {"a    " + std::string(250, 'b')}, "Delete join to exactly 255"},
  };
  for (Case& c : cases) {
    SetTable(c.table);
    Edit(c.keys);
    EXPECT_EQ(Table(), c.result) << c.why;
  }
}

// With no entries the editor still shows a line to type on, but moving and deleting must not
// create one. The first typed character makes entry 0. Enter makes it as well and then splits it,
// hence two empty entries.
TEST_F(LanguageEditorTest, AnEmptyTableShowsOneLineAndTypingMakesEntry0) {
  SetTable({});
  Edit(Keys().Press(kDelete).Press(kBackspace).Press(kDown));
  EXPECT_EQ(langCount, 0);
  ExpectCursor(0, 1);
  Edit(Keys().Type("Hi").Press(kF2).AltX());
  EXPECT_EQ(Table(), std::vector<std::string>{"Hi"});
  EXPECT_EQ(dir.Read("lang.lng"), Record("Hi"));
  SetTable({});
  Edit(Keys().Press(kEnter));
  EXPECT_EQ(Table(), (std::vector<std::string>{"", ""}));
}

// "A" is saved by F2, while "B" stays only in the table in memory. The missing "C" shows that the
// keys after Alt-X had no effect.
TEST_F(LanguageEditorTest, F2SavesAndAltXLeavesWithoutSaving) {
  dir.Write("lang.lng", Record("old"));
  SetTable({"one", "two"});
  // What follows Alt-X is never read: the editor has ended.
  Edit(Keys().Type("A").Press(kF2).Type("B").AltX().Type("C").Press(kF2));
  EXPECT_EQ(Table(), (std::vector<std::string>{"ABone", "two"}));
  EXPECT_EQ(dir.Read("lang.lng"), Record("Aone") + Record("two"));
}

TEST_F(LanguageEditorTest, AFailedSaveIsShownAndTheOldFileStays) {
  dir.Write("lang.lng", Record("old"));
  std::string missing = dir.File("no/such/dir/lang.lng");
  Config.lengFile = missing.data();
  SetTable({"new"});
  Edit(Keys().Press(kF2));
  // Only the first 20 characters of the path are looked for, because the notice shares its row
  // with the hints: 22 + 24 + 20 = 66 columns fit, while a long scratch path might not.
  EXPECT_NE(RowText(24).find("Not saved: cannot write " + missing.substr(0, 20)), std::string::npos)
      << RowText(24);
  EXPECT_EQ(RowText(24, 0, 22), " Exit Alt-X   Save F2 ");
  // A save that works again takes the notice away.
  Config.lengFile = langPath.data();
  ClearKeyState();
  Edit(Keys().Press(kF2));
  EXPECT_EQ(RowText(24), " Exit Alt-X   Save F2" + std::string(59, ' '));
  EXPECT_EQ(dir.Read("lang.lng"), Record("new"));
}

TEST_F(LanguageEditorTest, CyrillicLettersComeFromTheRussianLayout) {
  SetTable({""});
  // Ctrl with left Shift switches to the Russian layout; the keys of "ghbdtn"
  // give "привет" there, in code page 866.
  Keys keys;
  // The switch has to come before the letters. Type still looks up key codes in the US tables, and
  // the editor turns the same six keys into Cyrillic.
  keys.bytes = {kScanCtrl, kScanLeftShift, kScanLeftShift | 0x80, kScanCtrl | 0x80};
  keys.Type("ghbdtn");
  Edit(keys);
  EXPECT_EQ(Table(), std::vector<std::string>{"\xAF\xE0\xA8\xA2\xA5\xE2"});
  // The screen cells hold the same code page bytes as the table, with no conversion between them.
  EXPECT_EQ(RowText(1, 0, 6), "\xAF\xE0\xA8\xA2\xA5\xE2");
}

}  // namespace
