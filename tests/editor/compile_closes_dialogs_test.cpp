// Run > Compile reads kestran2.cfg into Config; dialogs still open would write
// their older working copies back at OK. So Compile closes them without
// storing anything, and a notice says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_fixture.h"
#include "editor/editor_screen.h"
#include "editor/file_list_dialog.h"
#include "editor/format_dialog.h"

namespace {

// A click at a screen point (the menu bar's titles and rows).
void Click(int x, int y) { Timeline().Move(x, y).Wait(1).Press().Release().Wait(2); }

using CompileClosesDialogs = DialogRun;

TEST_F(CompileClosesDialogs, WithoutStoringThemAndWithANotice) {
  Node("Area old/*.* OLD\n");
  // kestran2.cfg changed by hand while the editor runs.
  dir.Write("kestran2.cfg", "Area new/*.* NEW\n");
  const ClientArea fileList(100, 116);
  Timeline().Move(700, 550).Wait(1);
  Click(98, 8);
  Click(100, 88);  // Options > Filelist
  fileList.ClickIn(427, 312, 481, 327);  // Insert an Area line
  Timeline().Wait(2);
  Click(98, 8);
  Click(100, 104);  // Options > Format
  Click(52, 8);
  Click(50, 56);  // Run > Compile
  Timeline().Wait(5);
  KeepScreen("compile_closed_dialogs");
  int notices = 0, noticesSeen = 0, dialogs = -1;
  Window* notice = nullptr;
  bool pressed = false;
  GuiRun run;
  run.files.paper = "";
  run.build = [](Task* task) { EditorEvent(task, EvCreated); };
  run.onFrame = [&](Task* task, int) {
    notices = 0;
    for (Widget* child : task->children) {
      auto* window = dynamic_cast<Window*>(child);
      if (window != nullptr && std::string(window->title) == "Notice") notices++, notice = window;
    }
    noticesSeen = std::max(noticesSeen, notices);
    dialogs = desktopArea->childCount;
    if (notices == 1 && !pressed) {  // the notice's OK, once it is there
      pressed = true;
      Widget* ok = notice->children.front();
      Timeline().Move((ok->screenLeft + ok->screenRight) / 2, (ok->screenTop + ok->screenBottom) / 2)
          .Wait(1).Press().Release().Wait(3);
    }
  };
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(noticesSeen, 1);
  EXPECT_EQ(notices, 0) << "the notice's OK closed it";
  EXPECT_FALSE(FileListDialogOpen());
  EXPECT_FALSE(FormatDialogOpen());
  EXPECT_EQ(DumpedLines({"Area"}), "Area[0](2)=new/*.*|NEW\n");
  EXPECT_EQ(Stored(), Compiled("Area new/*.* NEW\n"));
}

}  // namespace
