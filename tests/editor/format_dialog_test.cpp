// The Format dialog through the real frame loop: names edited in a column's
// list, Insert and Delete (also in a column emptied in the dialog), OK, and
// Cancel after Apply.
#include "editor/format_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_fixture.h"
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
  RunDialogOnDesktop(OpenFormatDialog, FormatDialogOpen, [&](Window* window, bool open) {
    seen->open = open;
    if (!seen->open) return;
    for (int j = 0; j < 5; j++) seen->counts[j] = ListCount(window, 1 + j);
    seen->groove = BackPixel(kDialog.originX + 6 + 72, kDialog.originY + 100);
  });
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

// The Task's windows titled title.
int WindowsTitled(Task* task, const std::string& title) {
  int count = 0;
  for (Widget* child : task->children) {
    auto* window = dynamic_cast<Window*>(child);
    if (window != nullptr && window->title != nullptr && title == window->title) count++;
  }
  return count;
}

// Edit on a column without a line opens nothing; Edit on the second CntArea
// line opens the template editor on its text, and its OK, then the dialog's
// OK, store the text typed there into that line only.
TEST_F(FormatDialogTest, EditOpensTheTemplateEditorOnTheCurrentLine) {
  Node(kFormats);
  ColumnButton(1, 2);  // Edit on the empty EndList column
  Timeline().Wait(2);
  int editorsAfterEmpty = -1, editorsOpen = -1;
  const ClientArea editor(50, 100);
  kDialog.ClickRow(ColumnX(3), 22, 1);
  Timeline().Wait(1);
  ColumnButton(3, 2);
  Timeline().Wait(2);
  editor.Click(600, 10);  // the text field, past the end of its one line
  Type("{End} KB");
  KeepScreen("template_editor");
  editor.ClickIn(140, 346, 176, 361);  // the editor's OK
  Timeline().Wait(2);
  Ok();
  Timeline().Wait(3);
  GuiRun run;
  int frame = 0;
  run.build = [&](Task* task) {
    OpenFormatDialog(new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey()));
  };
  run.onFrame = [&](Task* task, int) {
    ++frame;
    if (frame == 8) editorsAfterEmpty = WindowsTitled(task, "Edit");
    editorsOpen = std::max(editorsOpen, WindowsTitled(task, "Edit"));
  };
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(editorsAfterEmpty, 0);
  EXPECT_EQ(editorsOpen, 1);
  EXPECT_FALSE(FormatDialogOpen());
  EXPECT_EQ(DumpedLines({"CntArea"}), "CntArea[0]=PLAIN|%LFILE\nCntArea[1]=SHORT|%SFILE KB\n");
}

}  // namespace
