// The FileList dialog through the real frame loop: what its fields show and
// store, Insert, Delete and the names, Apply then Cancel, and OK with a new
// Tosser line whose areas the reload imports.
#include "editor/file_list_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_fixture.h"
#include "support/golden_image.h"
#include "core/process/start_dir.h"
#include "editor/dialog_controls.h"
#include "editor/main_dialog.h"
#include "platform/strings.h"
#include "widgets/window.h"
#include "support/tosser_record.h"

namespace {

const ClientArea kDialog(100, 116);  // on the desktop area

// A click in the middle of a control (client rectangle), a click at a point.
void Click(int l, int t, int r, int b) {
  kDialog.ClickIn(l, t, r, b);
  Timeline().Wait(1);
}
void ClickAt(int x, int y) {
  kDialog.Click(x, y);
  Timeline().Wait(1);
}


// Buttons of the dialog, client rectangles.
void Press(int l, int t, int r, int b) { Click(l, t, r, b); }
void FileListInsert() { Press(123, 120, 177, 135); }
void FileListDelete() { Press(182, 120, 236, 135); }
void TosserInsert() { Press(123, 312, 177, 327); }
void TosserNameDelete() { Press(238, 230, 291, 245); }
void AreaInsert() { Press(427, 312, 481, 327); }
void AreaNameInsert() { Press(542, 45, 595, 60); }
void Ok() { Press(110, 347, 146, 362); }
void Apply() { Press(256, 347, 316, 362); }
void Cancel() { Press(426, 347, 494, 362); }
// A field (ids 7 to 9 at rows 49, 69, 89): a click past its text puts the caret at the end.
void TypeIntoField(int top, const std::string& keys) {
  ClickAt(280, top + 7);
  Type(keys);
}

struct Seen {
  bool open = false;
  std::string fields[5];  // 6 to 10
  int counts[5] = {};     // lists 1 to 5
  uint32_t groove = 0, etched = 0;
};

// Runs the dialog opened at the Task's creation; seen holds what the last
// frame with the dialog open showed.
void RunDialog(Seen* seen) {
  RunDialogOnDesktop(OpenFileListDialog, FileListDialogOpen, [&](Window* window, bool open) {
    seen->open = open;
    if (!seen->open) return;
    for (int f = 0; f < 5; f++) seen->fields[f] = FieldText(window, 6 + f);
    for (int l = 0; l < 5; l++) seen->counts[l] = ListCount(window, 1 + l);
    seen->groove = BackPixel(kDialog.originX + 100, kDialog.originY + 142);
    seen->etched = BackPixel(kDialog.originX + 303, kDialog.originY + 200);
  });
}

using FileListDialogTest = DialogRun;

TEST_F(FileListDialogTest, InsertInAnEmptyPaneShowsNoneAndThreeEmptyFields) {
  Node("Pack ZIP - zip\n");
  FileListInsert();
  Seen seen;
  RunDialog(&seen);
  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.fields[0], "NONE");
  for (int f = 1; f < 4; f++) EXPECT_EQ(seen.fields[f], "") << f;
  EXPECT_EQ(seen.counts[0], 1);
  EXPECT_EQ(seen.groove, Rgb565(128, 128, 128));  // the groove under the FileList pane
  EXPECT_EQ(seen.etched, Rgb565(128, 128, 128));  // the groove between the panes
}

// Words typed into a FileList line of three words are stored; Delete in the
// names of a Tosser line with two words does nothing; Apply stores, the
// Insert after it is dropped by Cancel, and the dialog closes.
TEST_F(FileListDialogTest, ApplyThenCancelKeepsTheAppliedState) {
  dir.Write("t.fix", TosserRecord("T1", "/srv/t1"));
  // PLAIN has a template, so the save tells nothing of the configuration.
  Node("Pack ZIP - zip\nFileList ZIP lists/a.txt lists/a.zip\nTosser ALLFIX t.fix\nArea x/*.* X\nBegList PLAIN x\n");
  TypeIntoField(69, "ALL");
  TypeIntoField(89, "PLAIN");
  TosserNameDelete();
  AreaNameInsert();
  KeepScreen("file_list_dialog");
  Apply();
  FileListInsert();
  TosserInsert();
  Cancel();
  Seen seen;
  RunDialog(&seen);
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(DumpedLines({"FileList", "Tosser", "Area"}),
            "FileList[0](5)=ZIP|lists/a.txt|lists/a.zip|ALL|PLAIN\n"
            "Area[0](3)=x/*.*|None|X\n"
            "Area[1](2)=/srv/t1/*.*|T1\n"
            "Tosser[0](2)=ALLFIX|t.fix\n");
  EXPECT_EQ(Config.areaLineCount, 1);
  std::string stored = dir.Read("kestran2.dat");
  const char* text =
      "Pack ZIP - zip\nFileList ZIP lists/a.txt lists/a.zip ALL PLAIN\n"
      "Tosser ALLFIX t.fix\nArea x/*.* None X\nBegList PLAIN x\n";
  EXPECT_EQ(stored, Compiled(text));
  EXPECT_EQ(dir.Read("kestran2.cfg"), text);
}

// A new Tosser line (its default area file is here) and OK: the reload
// imports its areas after the Area lines.
TEST_F(FileListDialogTest, OkWithANewTosserLineImportsItsAreas) {
  dir.Write("fareas.fix", TosserRecord("NEWS", "/srv/news") + TosserRecord("GAMES", "/srv/games"));
  Node("Area x/*.* X\nFileList NONE a b ALL P\n");
  TosserInsert();
  FileListDelete();
  AreaInsert();
  Ok();
  Seen seen;
  RunDialog(&seen);
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(DumpedLines({"FileList", "Tosser", "Area"}),
            "Area[0](1)=files/*.*\nArea[1](2)=x/*.*|X\nArea[2](2)=/srv/news/*.*|NEWS\n"
            "Area[3](2)=/srv/games/*.*|GAMES\nTosser[0](2)=ALLFIX|fareas.fix\n");
  EXPECT_EQ(Config.areaLineCount, 2);
}

// Tosser files that are missing or cut short import nothing, and the dialog
// still opens, shows both lines and stores them.
TEST_F(FileListDialogTest, MissingAndDamagedTosserFilesStillOpen) {
  dir.Write("cut.fix", TosserRecord("CUT", "/srv/cut").substr(0, 100));
  Node("Tosser ALLFIX missing.fix\nTosser ALLFIX cut.fix NEW\n");
  ASSERT_EQ(Config.areas.count, 0);
  Seen open;
  RunDialog(&open);
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.counts[1], 2);
  EXPECT_EQ(open.counts[2], 0);  // the names of the first line: none
  EXPECT_EQ(open.fields[4], "ALLFIX");
  Ok();
  Seen closed;
  RunDialog(&closed);
  EXPECT_FALSE(closed.open);
  EXPECT_EQ(dir.Read("kestran2.dat"), Compiled("Tosser ALLFIX missing.fix\nTosser ALLFIX cut.fix NEW\n"));
}

// Browse for an Area with no Area line: the chosen path becomes a new line. The
// Main dialog, open too, whose own Browse was cancelled before, keeps its
// fields: the path goes to the dialog that asked for it.
TEST_F(FileListDialogTest, BrowseIntoAnEmptyAreaListInsertsTheChosenPath) {
  char savedStart[kMaxHostPath];
  StringCopy(savedStart, startDir);
  StringCopy(startDir, dir.path.c_str());
  Node("LogFile old.log\n");
  const ClientArea mainDialog(200, 216), browse(187, 100);
  mainDialog.ClickIn(260, 145, 313, 160);  // Main: Browse for LogFile
  Timeline().Wait(2);
  browse.ClickIn(344, 224, 412, 239);  // Cancel
  Timeline().Wait(2);
  Timeline().Move(400, 30).Wait(1);
  Click(545, 312, 601, 327);  // FileList: Browse for an Area
  Timeline().Wait(2);
  browse.ClickRow(212, 13, 0);  // the first file: kestran2.cfg
  Timeline().Wait(1);
  KeepScreen("browse_for_area");
  browse.ClickIn(344, 204, 412, 219);  // OK
  Timeline().Wait(3);
  Ok();
  Timeline().Wait(3);
  std::string mainLogFile = "?";
  GuiRun run;
  run.build = [&](Task* task) {
    Widget* desktop = new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey());
    OpenFileListDialog(desktop);
    OpenMainDialog(desktop);  // in front
  };
  run.onFrame = [&](Task* task, int) {
    Widget* desktop = task->children.front();
    for (Widget* child : desktop->children)
      if (std::string(static_cast<Window*>(child)->title) == "Main") mainLogFile = FieldText(child, 9);
  };
  ASSERT_EQ(RunGui(run), 0);
  StringCopy(startDir, savedStart);
  EXPECT_FALSE(FileListDialogOpen());
  EXPECT_EQ(DumpedLines({"Area"}), "Area[0](1)=kestran2.cfg\n");  // relative to the start directory
  EXPECT_STREQ(Config.logFile, "old.log");
  EXPECT_EQ(mainLogFile, "old.log");
}

// 100 Area lines and areas from a tosser file: Insert of an Area line does
// nothing and a notice says why; the notice's OK closes it, the dialog stays.
TEST_F(FileListDialogTest, InsertAtOneHundredAreaLinesTellsWhy) {
  std::string records, areas;
  for (int i = 0; i < 60; i++) records += TosserRecord("T" + std::to_string(i), "/srv/t" + std::to_string(i));
  for (int i = 0; i < 100; i++) areas += "Area a" + std::to_string(i) + "/*.* A\n";
  dir.Write("fareas.fix", records);
  Node(areas + "Tosser ALLFIX fareas.fix\n");
  ASSERT_EQ(Config.areas.count, 160);
  AreaInsert();
  Timeline().Wait(2);
  KeepScreen("area_capacity_notice");
  int noticesSeen = 0, noticesAtEnd = -1;
  Seen seen;
  Window* notice = nullptr;
  bool pressed = false;
  GuiRun run;
  run.build = [&](Task* task) {
    OpenFileListDialog(new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey()));
  };
  run.onFrame = [&](Task* task, int) {
    noticesAtEnd = 0;
    for (Widget* child : task->children) {
      auto* window = dynamic_cast<Window*>(child);
      if (window != nullptr && std::string(window->title) == "Notice") notice = window, noticesAtEnd++;
    }
    noticesSeen = std::max(noticesSeen, noticesAtEnd);
    seen.open = FileListDialogOpen();
    if (noticesAtEnd == 1 && notice != nullptr) {
      // Press the notice's OK once it has been seen.
      if (!pressed) {
        pressed = true;
        Widget* ok = notice->children.front();
        Timeline().Move((ok->screenLeft + ok->screenRight) / 2, (ok->screenTop + ok->screenBottom) / 2)
            .Press().Release().Wait(3);
      }
    }
  };
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(noticesSeen, 1);
  EXPECT_EQ(noticesAtEnd, 0);
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(Config.areaLineCount, 100);
}

// Paths too long for their lists show their cuts: the Area paths, which all
// begin with "areas/", keep their ends (where they differ) after a mark; the
// FileList paths keep their start and their end around one.
TEST_F(FileListDialogTest, CutPathsShowWhereTheyDifferAndAMarkWhereTheyAreCut) {
  std::string node = "FileList NONE lists/a.tmp lists/software-catalogue.txt ALL PLAIN\n"
                     "FileList NONE lists/b.tmp lists/b.txt ALL PLAIN\nArea areas/utils/*.* UTILS\n";
  for (int i = 1; i <= 12; ++i) node += "Area areas/many/" + std::to_string(100 + i) + "/*.* M" + std::to_string(i) + "\n";
  Node(node);
  PixelArea areas, lists;
  Timeline().Wait(3);
  GuiRun run;
  run.build = [&](Task* task) {
    OpenFileListDialog(new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey()));
  };
  run.onFrame = [&](Task*, int) {
    if (!FileListDialogOpen()) return;
    areas = BackBufferArea(kDialog.originX + 310, kDialog.originY + 22, 112, 306);
    lists = BackBufferArea(kDialog.originX + 6, kDialog.originY + 22, 112, 114);
  };
  ASSERT_EQ(RunGui(run), 0);
  ExpectMatchesGolden("editor/data/file_list_cut_areas.png", areas);
  ExpectMatchesGolden("editor/data/file_list_cut_lists.png", lists);
}

}  // namespace
