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
  struct Case {
    const char* what;
    const char* text;  // kestran2.cfg changed by hand while the editor runs; null: removed
    int notices;
    const char* areas;
  } cases[] = {
      {"Compile reads the changed text", "Area new/*.* NEW\n", 1, "Area[0](2)=new/*.*|NEW\n"},
      // Two notices from one menu command: the failed Compile's and the closed dialogs'.
      {"Compile finds no text", nullptr, 2, "Area[0](2)=old/*.*|OLD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node("Area old/*.* OLD\n");
    if (c.text != nullptr) dir.Write("kestran2.cfg", c.text);
    else unlink(dir.File("kestran2.cfg").c_str());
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
    Window* pressed = nullptr;
    GuiRun run;
    run.files.paper = "";
    run.build = [](Task* task) { EditorEvent(task, EvCreated); };
    run.onFrame = [&](Task* task, int) {
      notices = 0;
      Window* front = nullptr;
      for (Widget* child : task->children) {
        auto* window = dynamic_cast<Window*>(child);
        if (window != nullptr && std::string(window->title) == "Notice") notices++, front = window;
      }
      noticesSeen = std::max(noticesSeen, notices);
      dialogs = desktopArea->childCount;
      if (front != nullptr && front != pressed) {  // the front notice's OK, once it is there
        pressed = front;
        Widget* ok = front->children.front();
        Timeline().Move((ok->screenLeft + ok->screenRight) / 2, (ok->screenTop + ok->screenBottom) / 2)
            .Wait(1).Press().Release().Wait(3);
      }
    };
    ASSERT_EQ(RunGui(run), 0);
    ForgetEditorScreen();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(noticesSeen, c.notices);
    EXPECT_EQ(notices, 0) << "the notices' OK closed them";
    EXPECT_FALSE(FileListDialogOpen());
    EXPECT_FALSE(FormatDialogOpen());
    EXPECT_EQ(DumpedLines({"Area"}), c.areas);
    EXPECT_EQ(Stored(), Compiled(c.text != nullptr ? c.text : "Area old/*.* OLD\n"));
  }
}

}  // namespace
