// The working copies of the FileList and Format dialogs: lines padded to the
// words the dialog shows, only the Area lines edited, the capacities, Browse on
// an empty list, and what Store puts back into Config.
#include "editor/file_list_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "editor/format_lines.h"
#include "support/tosser_record.h"

namespace {

using FileListLinesTest = ConfigFixture;

// Each copy gets its own line break, so line comes without one: Repeat("FileList NONE a b", 100)
// makes 100 separate lines.
std::string Repeat(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; i++) text += line + "\n";
  return text;
}

using Kind = FileListKind;

// Each case takes the same round: parse the text into Config, copy the lines, edit the copy, store
// it, dump Config. An edit that is refused is stored as well, so the dump also shows that a
// refusal leaves the lines as they were.
TEST_F(FileListLinesTest, EditsStoreWhatTheFieldsShow) {
  struct Case {
    const char* what;
    std::string config;
    std::function<int(FileListLines&)> edit;
    // Several calls are folded into this one number. A refusal is -1, all bits set, so with | a
    // single refusal makes the whole -1, while with & the whole is -1 only if every call refuses.
    int result;
    // The number in parentheses counts the words, empty ones too: NONE|a|||PLAIN is five words,
    // two of them empty.
    std::string stored;  // FileList, Area and Tosser lines after Store
  } cases[] = {
      {"lines untouched are stored as they were",
       "FileList NONE a b\nTosser ALLFIX t.fix\nArea x/*.* X\n", [](FileListLines&) { return 0; }, 0,
       "FileList[0](3)=NONE|a|b\nArea[0](2)=x/*.*|X\nTosser[0](2)=ALLFIX|t.fix\n"},
      {"the character set, a word the dialog does not show, stays with its line",
       "FileList NONE a b ALL P UTF8\n", [](FileListLines& l) { l.fileLists[0].words[1] = "c"; return 0; }, 0,
       "FileList[0](6)=NONE|c|b|ALL|P|UTF8\n"},
      {"a selector typed into a FileList line of three words is kept", "FileList NONE a b\n",
       [](FileListLines& l) { l.fileLists[0].words[3] = "ALL"; return 0; }, 0, "FileList[0](4)=NONE|a|b|ALL\n"},
      {"a format typed into a line of two words keeps the empty selector", "FileList NONE a\n",
       [](FileListLines& l) { l.fileLists[0].words[4] = "PLAIN"; return 0; }, 0,
       "FileList[0](5)=NONE|a|||PLAIN\n"},
      {"the area file typed into a Tosser line of one word is kept", "Tosser ALLFIX\n",
       [](FileListLines& l) { l.tossers[0].words[1] = "t.fix"; return 0; }, 0, "Tosser[0](2)=ALLFIX|t.fix\n"},
      {"a name given to a Tosser line of one word comes after the area file", "Tosser ALLFIX\n",
       [](FileListLines& l) { std::string why; return InsertLineName(l, Kind::Tosser, 0, 0, why); }, 0,
       "Tosser[0](3)=ALLFIX||None\n"},
      {"Insert in an empty FileList pane", "",
       [](FileListLines& l) { std::string why; return InsertFileListLine(l, Kind::FileList, -1, why); }, 0,
       "FileList[0](5)=NONE||files.zip||\n"},
      {"a new line goes in before the current one", "FileList NONE a b\nFileList NONE c d\n",
       [](FileListLines& l) { std::string why; return InsertFileListLine(l, Kind::FileList, 1, why); }, 0,
       "FileList[0](3)=NONE|a|b\nFileList[1](5)=NONE||files.zip||\nFileList[2](3)=NONE|c|d\n"},
      {"a new Tosser line and a new Area line", "",
       [](FileListLines& l) {
         std::string why;
         // Index 0 is accepted in a pane without lines, as -1 is in the FileList case above.
         return InsertFileListLine(l, Kind::Tosser, 0, why) | InsertFileListLine(l, Kind::Area, 0, why);
       },
       0, "Area[0](1)=files/*.*\nTosser[0](2)=ALLFIX|fareas.fix\n"},
      {"Delete of the last name in a Tosser line of two words does nothing", "Tosser ALLFIX t.fix\n",
       [](FileListLines& l) { return DeleteLineName(l, Kind::Tosser, 0, 0); }, -1, "Tosser[0](2)=ALLFIX|t.fix\n"},
      {"names are inserted and deleted at their place", "Tosser ALLFIX t.fix A B\nArea x/*.* X Y\n",
       [](FileListLines& l) {
         std::string why;
         return InsertLineName(l, Kind::Tosser, 0, 1, why) | DeleteLineName(l, Kind::Area, 0, 0);
       },
       0, "Area[0](2)=x/*.*|Y\nTosser[0](5)=ALLFIX|t.fix|A|None|B\n"},
      {"the last name of an Area line leaves its mask", "Area x/*.* X\n",
       [](FileListLines& l) { return DeleteLineName(l, Kind::Area, 0, 0) | DeleteLineName(l, Kind::Area, 0, 0); },
       -1, "Area[0](1)=x/*.*\n"},
      {"a sixth word is refused", "Area x/*.* A B C D\n",
       [](FileListLines& l) { std::string why; return InsertLineName(l, Kind::Area, 0, 4, why); }, -1,
       "Area[0](5)=x/*.*|A|B|C|D\n"},
      {"a name past the end or on no line is refused", "Area x/*.* A\n",
       [](FileListLines& l) {
         std::string why;
         return InsertLineName(l, Kind::Area, 0, 2, why) & InsertLineName(l, Kind::Tosser, 0, 0, why) &
                InsertLineName(l, Kind::FileList, 0, 0, why);
       },
       -1, "Area[0](2)=x/*.*|A\n"},
      {"every line deleted", "FileList NONE a b\nTosser ALLFIX t.fix\nArea x/*.* X\n",
       [](FileListLines& l) {
         // The first three deletions return 0. The fourth finds no Area line left and returns -1,
         // which the + 1 turns into 0, so the total is 0 only if all four behave.
         return DeleteFileListLine(l, Kind::FileList, 0) | DeleteFileListLine(l, Kind::Tosser, 0) |
                DeleteFileListLine(l, Kind::Area, 0) | (DeleteFileListLine(l, Kind::Area, 0) + 1);
       },
       0, ""},
      {"Browse into an empty list inserts a line with the path", "",
       [](FileListLines& l) {
         std::string why;
         // PutBrowsedPath returns the index of the line that took the path, here 0 in each list.
         // The other words of the new line are the ones Insert gives it, such as NONE or ALLFIX.
         return PutBrowsedPath(l, Kind::FileList, -1, "/srv/all.zip", why) |
                PutBrowsedPath(l, Kind::Tosser, -1, "/ff/fareas.fix", why) |
                PutBrowsedPath(l, Kind::Area, -1, "/srv/a/*.*", why);
       },
       0, "FileList[0](5)=NONE||/srv/all.zip||\nArea[0](1)=/srv/a/*.*\nTosser[0](2)=ALLFIX|/ff/fareas.fix\n"},
      {"a browsed directory keeps the area's mask, or gets *.*; a mask chosen stays",
       "Area old/*.zip Z\nArea plain Y\nArea x/*.* X\n",
       [](FileListLines& l) {
         std::string why;
         return PutBrowsedPath(l, Kind::Area, 0, "new/", why) | (PutBrowsedPath(l, Kind::Area, 1, "/srv/", why) - 1) |
                (PutBrowsedPath(l, Kind::Area, 2, "y/*.txt", why) - 2);
       },
       0, "Area[0](2)=new/*.zip|Z\nArea[1](2)=/srv/*.*|Y\nArea[2](2)=y/*.txt|X\n"},
      {"Browse replaces the shown word of the current line", "FileList NONE a b ALL P\nFileList ZIP c d\n",
       [](FileListLines& l) { std::string why; return PutBrowsedPath(l, Kind::FileList, 1, "/x.zip", why) - 1; }, 0,
       "FileList[0](5)=NONE|a|b|ALL|P\nFileList[1](3)=ZIP|c|/x.zip\n"},
      {"the 101st FileList line is refused", Repeat("FileList NONE a b", 100),
       [](FileListLines& l) { std::string why; return InsertFileListLine(l, Kind::FileList, 0, why); }, -1,
       [] {
         std::string s;
         // The 100 lines must come back unchanged, since the refused one may not push any of them
         // out.
         for (int i = 0; i < 100; i++) s += "FileList[" + std::to_string(i) + "](3)=NONE|a|b\n";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParseText(c.config);
    FileListLines lines = CopyFileListLines();
    EXPECT_EQ(c.edit(lines), c.result);
    StoreFileListLines(&lines);
    EXPECT_EQ(DumpedLines({"FileList", "Area", "Tosser"}), c.stored);
    // Every expected dump counts from [0], so lines left from one case would spoil the next.
    ResetConfig();
  }
}

// The imported areas are neither copied nor stored: Store leaves the Area lines
// alone, and only the 100 Area lines bound a new one, whatever the imports.
TEST_F(FileListLinesTest, ImportedAreasCountButAreNotEdited) {
  std::string records;
  // Names and paths differ from record to record, so that 60 areas of their own come in.
  for (int i = 0; i < 60; i++) records += TosserRecord("T" + std::to_string(i), "/srv/t" + std::to_string(i));
  dir.Write("fareas.fix", records);
  ParseText(Repeat("Area a/*.* A", 99) + "Tosser ALLFIX " + dir.File("fareas.fix") + "\n");
  // 99 Area lines and 60 imported areas. The checks below mean nothing unless the import worked,
  // so the test stops here if it did not.
  ASSERT_EQ(Config.areas.count, 159);
  FileListLines lines = CopyFileListLines();
  EXPECT_EQ(lines.areas.size(), 99u);

  std::string why;
  EXPECT_EQ(InsertFileListLine(lines, Kind::Area, 0, why), 0);
  EXPECT_EQ(InsertFileListLine(lines, Kind::Area, 0, why), -1);
  EXPECT_EQ(why, "The configuration holds 100 Area lines, no more.");
  // The text of the refusal is still in why and would hide whether the next call leaves it empty.
  why.clear();
  EXPECT_EQ(PutBrowsedPath(lines, Kind::Area, 0, "/b/*.*", why), 0);  // replacing needs no room
  EXPECT_EQ(why, "");

  StoreFileListLines(&lines);
  EXPECT_EQ(Config.areaLineCount, 100);
  // The 60 imported areas are gone from Config after Store; only the 100 lines of the copy are
  // there.
  EXPECT_EQ(Config.areas.count, 100);
  EXPECT_STREQ(Config.areas.lines[0].w[0], "/b/*.*");
  EXPECT_EQ(Config.areas.lines[99].w[2], nullptr);
}

// Columns are numbered in the order BegList, EndList, BegArea, CntArea, EndArea, from 0 to 4.
TEST_F(FileListLinesTest, FormatColumnsInsertDeleteAndStore) {
  ParseText("BegList PLAIN {a\r\nb}\nCntArea PLAIN %LFILE\nCntArea SHORT %SFILE\nEndArea PLAIN %ENTER\n");
  std::string before = DumpConfig();
  // A copy of the characters, so the comparison at the end does not depend on what Store does with
  // the old line.
  std::string header = Config.begLists.lines[0].w[1];
  FormatLines lines = CopyFormatLines();
  // Storing an unedited copy must leave the whole dump as it was, the CR LF inside the braces
  // included. The same copy is edited and stored again below, so Store has to leave it usable.
  StoreFormatLines(&lines);
  EXPECT_EQ(DumpConfig(), before);

  EXPECT_EQ(DeleteFormatLine(lines, 1, 0), -1);  // EndList holds no line
  EXPECT_EQ(InsertFormatLine(lines, 1, -1), 0);  // an empty column takes it at 0
  // The new line goes in before SHORT, which moves from 1 to 2.
  EXPECT_EQ(InsertFormatLine(lines, 3, 1), 0);
  EXPECT_EQ(DeleteFormatLine(lines, 4, 0), 0);
  EXPECT_EQ(DeleteFormatLine(lines, 4, 0), -1);  // all deleted: nothing more to delete
  // There is no column 5.
  EXPECT_EQ(InsertFormatLine(lines, 5, 0), -1);
  // One line and 99 new ones fill the column to 100. Each goes in at 0, so the first line ends up
  // at 99, where its text is looked for after Store.
  for (int i = 0; i < 99; i++) InsertFormatLine(lines, 0, 0);
  EXPECT_EQ(InsertFormatLine(lines, 0, 0), -1);
  StoreFormatLines(&lines);
  EXPECT_EQ(DumpedLines({"EndList", "CntArea", "EndArea"}),
            "EndList[0]=NONE|\nCntArea[0]=PLAIN|%LFILE\nCntArea[1]=NONE|\nCntArea[2]=SHORT|%SFILE\n");
  EXPECT_EQ(Config.begLists.count, 100);
  EXPECT_EQ(Config.begLists.lines[99].w[1], header);
}

}  // namespace
