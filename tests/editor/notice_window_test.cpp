// The notice from the keyboard: its only button, OK, takes both Enter and Esc.
#include "editor/notice_window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gui_run.h"
#include "widgets/key_script.h"
#include "widgets/static.h"
#include "widgets/window.h"

namespace {

TEST(NoticeKeys, EnterAndEscCloseItLikeItsOk) {
  for (const char* keys : {"{Enter}", "{Esc}"}) {
    SCOPED_TRACE(keys);
    bool openAtFirst = false, openAtEnd = true;
    GuiRun run;
    run.build = [&](Task* task) {
      new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, 0);  // keeps the run going
      OpenNotice(task, "A notice");
    };
    run.onFrame = [&](Task* task, int frame) {
      bool open = false;
      for (Widget* child : task->children) open = open || dynamic_cast<Window*>(child) != nullptr;
      if (frame == 1) openAtFirst = open;
      openAtEnd = open;
    };
    Timeline().Wait(1);
    TypeKeys(keys);
    Timeline().Wait(2);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_TRUE(openAtFirst);
    EXPECT_FALSE(openAtEnd);
  }
}

// A first line that fills its 70 characters exactly: the rest still wraps, and
// the notice stays on the screen.
TEST(NoticeText, ALineFilledExactlyStillWraps) {
  int left = -1, right = -1;
  GuiRun run;
  run.build = [&](Task* task) {
    Window* notice = OpenNotice(task, (std::string(70, 'a') + " " + std::string(60, 'b') + " c").c_str());
    left = notice->left;
    right = notice->right;
  };
  Timeline().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_GE(left, 0);
  EXPECT_LE(right, 799);
}

}  // namespace
