// The Format dialog through the real frame loop: names edited in a column's
// list, Insert and Delete (also in a column emptied in the dialog), OK, and
// Cancel after Apply.
#include "editor/format_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_run.h"
#include "editor/dialog_controls.h"
#include "widgets/window.h"

namespace {

const ClientArea kDialog(200, 216);  // on the desktop area

// A click in the middle of a control (client rectangle), a click at a point.
void Click(int l, int t, int r, int b) {
  kDialog.ClickIn(l, t, r, b);
  Timeline().Wait(1);
}
void ClickAt(int x, int y) {
  kDialog.Click(x, y);
  Timeline().Wait(1);
}


int ColumnX(int column) { return 6 + 79 * column; }
void ColumnButton(int column, int row) {
  int x = ColumnX(column);
  Click(x, 161 + 20 * row, x + 66, 176 + 20 * row);
}
void Insert(int column) { ColumnButton(column, 0); }
void Delete(int column) { ColumnButton(column, 1); }
void Ok() { Click(57, 236, 93, 251); }
void Apply() { Click(150, 236, 210, 251); }
void Cancel() { Click(267, 236, 335, 251); }
// Row `row` of a column's list, clicked near its left end, then keys.
void TypeIntoRow(int column, int row, const std::string& keys) {
  ClickAt(ColumnX(column) + 4, 22 + 3 + 16 * row + 8);
  Type(keys);
}

struct Seen {
  bool open = false;
  int counts[5] = {};
  uint32_t groove = 0;
};

void RunDialog(Seen* seen) {
  Timeline().Wait(3);
  Window* window = nullptr;
  GuiRun run;
  run.build = [&](Task* task) {
    Widget* desktop = new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey());
    window = OpenFormatDialog(desktop);
    EXPECT_EQ(OpenFormatDialog(desktop), nullptr);  // one at a time
  };
  run.onFrame = [&](Task*, int) {
    seen->open = FormatDialogOpen();
    if (!seen->open) return;
    for (int j = 0; j < 5; j++) seen->counts[j] = ListCount(window, 1 + j);
    seen->groove = BackPixel(kDialog.originX + 6 + 72, kDialog.originY + 100);
  };
  ASSERT_EQ(RunGui(run), 0);
}

using FormatDialogTest = DialogRun;

const char kFormats[] =
    "BegList PLAIN hello\nCntArea PLAIN %LFILE\nCntArea SHORT %SFILE\nEndArea PLAIN %ENTER\n";

TEST_F(FormatDialogTest, ColumnsShowTheirLinesAndOpenOnce) {
  Node(kFormats);
  Seen seen;
  RunDialog(&seen);
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(seen.counts[0], 1);
  EXPECT_EQ(seen.counts[1], 0);
  EXPECT_EQ(seen.counts[3], 2);
  EXPECT_EQ(seen.groove, Rgb565(128, 128, 128));
}

// EndArea emptied, then Delete again; a new EndList line renamed in its list;
// the second CntArea line renamed; OK stores exactly that.
TEST_F(FormatDialogTest, InsertDeleteRenameAndOk) {
  Node(kFormats);
  Delete(4);
  Delete(4);
  Insert(1);
  TypeIntoRow(1, 0, "{End}{BS}{BS}{BS}{BS}SHORT");
  TypeIntoRow(3, 1, "{End}X");
  KeepScreen("format_dialog");
  Ok();
  Seen seen;
  RunDialog(&seen);
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(DumpedLines({"BegList", "EndList", "BegArea", "CntArea", "EndArea"}),
            "BegList[0]=PLAIN|hello\nEndList[0]=SHORT|\nCntArea[0]=PLAIN|%LFILE\nCntArea[1]=SHORTX|%SFILE\n");
}

TEST_F(FormatDialogTest, ApplyThenCancelKeepsTheAppliedState) {
  Node(kFormats);
  Delete(0);
  Apply();
  Insert(0);
  Insert(2);
  Cancel();
  Seen seen;
  RunDialog(&seen);
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(dir.Read("kestran2.dat"),
            Compiled("CntArea PLAIN %LFILE\nCntArea SHORT %SFILE\nEndArea PLAIN %ENTER\n"));
}

}  // namespace
