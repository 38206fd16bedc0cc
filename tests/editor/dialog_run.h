// A configuration dialog through the real frame loop: a scratch node with
// kestran2.cfg compiled into kestran2.dat as the working directory, the desktop
// area of the editor, the dialog opened on it, and clicks and keys scripted in
// the dialog's client coordinates.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "../config/config_dump.h"
#include "../config/config_fixture.h"
#include "config/config_files.h"
#include "platform/display.h"
#include "editor/apply_config.h"
#include "editor/dialog_controls.h"
#include "support/gui_run.h"
#include "widgets/key_script.h"
#include "widgets/static.h"
#include "widgets/window.h"

// A point of a window's client area on the screen: windows have their client
// origin 4 right of and 20 below their corner.
struct ClientArea {
  int originX, originY;
  ClientArea(int screenLeft, int screenTop) : originX(screenLeft + 4), originY(screenTop + 20) {}
  void Click(int x, int y) const { Timeline().Move(originX + x, originY + y).Press().Release(); }
  // A click in the middle of a control's rectangle.
  void ClickIn(int left, int top, int right, int bottom) const {
    Click((left + right) / 2, (top + bottom) / 2);
  }
  // A click on row r of a list whose rectangle starts at (left, top).
  void ClickRow(int left, int top, int row) const { Click(left + 10, top + 1 + 16 * row + 7); }
  // A press on the drop-down button of the current row (row r shown) of a list
  // ending at right, then on choice c of the list that opens.
  void Choose(int top, int right, int row, int choice) const {
    Click(right - 8, top + 1 + 16 * row + 7);
    Click(right - 40, top + 16 * row + 18 + 1 + 16 * choice + 7);
  }
};

// Keys typed into the focused control, with frames enough for them to arrive
// (one make code per input pass) before the next step.
inline void Type(const std::string& keys) {
  TypeKeys(keys);
  Timeline().Wait(static_cast<int>(KeyCodes(keys).size()));
}

// The lines of Config whose key is one of keys, as DumpConfig writes them.
inline std::string DumpedLines(std::initializer_list<const char*> keys) {
  std::string out, all = DumpConfig();
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end + 1 - at);
    for (const char* key : keys)
      if (line.rfind(std::string(key) + "[", 0) == 0) out += line;
    at = end + 1;
  }
  return out;
}

// A screenshot step, kept as <name>.png in the directory KESTRAN_TEST_SCREENS
// names (to look at); nothing without it.
inline void KeepScreen(const std::string& name) {
  const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
  if (keep != nullptr && *keep != '\0') Timeline().Wait(2).Save(std::string(keep) + "/" + name + ".png");
}

// Dialogs of the desktop area (0, 16)-(799, 599) at (200, 200) in it.
inline ClientArea DialogArea() { return ClientArea(200, 216); }

class DialogRun : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    ForgetConfigBackup();
    char path[4096];
    ASSERT_NE(getcwd(path, sizeof path), nullptr);
    home = path;
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(home.c_str()), 0);
    ForgetConfigBackup();
    ConfigFixture::TearDown();
  }
  // kestran2.cfg with text, compiled into kestran2.dat and loaded from it.
  void Node(const std::string& text) {
    ParseText(text);
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    ASSERT_EQ(ReadBinaryConfig("kestran2.dat"), 0);
    storedBefore = dir.Read("kestran2.dat");
  }
  // Runs the loop with what the timeline holds; open makes the dialog on the
  // desktop area. windowsLeft: the Task's and the desktop's windows at the end.
  void Run(std::function<Widget*(Widget* desktop)> open) {
    GuiRun run;
    run.build = [&](Task* task) {
      auto* desktop = new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey());
      dialog = open(desktop);
    };
    run.onFrame = [&](Task* task, int) {
      windowsLeft = 0;
      for (Widget* child : task->children)
        windowsLeft += dynamic_cast<Window*>(child) != nullptr ? 1 : 0;
      for (Widget* child : task->children.front()->children)
        windowsLeft += dynamic_cast<Window*>(child) != nullptr ? 1 : 0;
      AnswerNotice(task);
      if (frameCheck) frameCheck(task);
    };
    ASSERT_EQ(RunGui(run), 0);
  }
  // A notice on the Task is counted and its OK clicked, as a user would (the
  // script waits a few frames after what opens one).
  void AnswerNotice(Task* task) {
    Window* notice = nullptr;
    for (Widget* child : task->children) {
      auto* window = dynamic_cast<Window*>(child);
      if (window != nullptr && std::string(window->title) == "Notice") notice = window;
    }
    if (notice == nullptr || notice->children.empty()) {
      pressingNoticeOk = false;
      return;
    }
    if (WidgetSerial(notice) != lastNotice) ++notices;
    lastNotice = WidgetSerial(notice);
    Widget* ok = notice->children.front();
    int x = (ok->screenLeft + ok->screenRight) / 2, y = (ok->screenTop + ok->screenBottom) / 2;
    DisplayScriptMouse(x, y, pressingNoticeOk ? 0 : 1);
    pressingNoticeOk = !pressingNoticeOk;
  }
  // The bytes COMPILE makes of a text configuration (Config is loaded from it).
  std::string Compiled(const std::string& text) {
    ScratchDir other;
    other.Write("kestran2.cfg", text);
    EXPECT_EQ(ParseTextConfig(other.File("kestran2.cfg").c_str()), 0);
    EXPECT_EQ(WriteBinaryConfig(other.File("kestran2.dat").c_str()), 0);
    return other.Read("kestran2.dat");
  }
  std::string Stored() const { return dir.Read("kestran2.dat"); }

  std::string home;
  std::string storedBefore;
  Widget* dialog = nullptr;
  int windowsLeft = -1;
  int notices = 0;  // notices shown (and answered) in the runs
  bool pressingNoticeOk = false;
  uint64_t lastNotice = 0;
  std::function<void(Task*)> frameCheck;
};
