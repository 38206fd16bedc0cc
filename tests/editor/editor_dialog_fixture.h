// A scratch directory that is the working directory and startDir of a dialog
// test, its kestran2.cfg compiled into kestran2.dat and loaded into Config, and
// the screen positions of the Main and Browse dialogs' controls.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../config/config_dump.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/console.h"
#include "core/startup.h"
#include "editor/apply_config.h"
#include "editor/browse_dialog.h"
#include "editor/dialog_controls.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "widgets/edit.h"
#include "widgets/list.h"
#include "widgets/window.h"

struct Point {
  int x, y;
};

// The Main dialog on a desktop whose client origin is the screen's (0, 0): its
// client area starts at (204, 220).
inline Point MainControl(int left, int top) { return {204 + left + 8, 220 + top + 7}; }
inline Point MainBrowseButton(int row) { return MainControl(260 + 18, 5 + 20 * row); }
inline const Point kMainOk = MainControl(70 + 10, 220);
inline const Point kMainApply = MainControl(176 + 20, 220);
inline const Point kMainCancel = MainControl(306 + 20, 220);
inline const Point kMainInsert = MainControl(326 + 15, 185);
inline const Point kMainDelete = MainControl(384 + 15, 185);
inline Point ParamRow(int row) { return {204 + 326 + 20, 220 + 22 + 2 + 16 * row + 8}; }
constexpr int kLogFileRow = 7;
constexpr int kTempPathRow = 2;

// The Browse dialog on the Task: client area from (191, 120).
inline Point DirectoryRow(int row) { return {191 + 6 + 30, 120 + 5 + 2 + 16 * row + 8}; }
inline Point FileRow(int row) { return {191 + 212 + 30, 120 + 13 + 2 + 16 * row + 8}; }
inline const Point kBrowseOk = {191 + 344 + 30, 120 + 204 + 7};
inline const Point kBrowseCancel = {191 + 344 + 30, 120 + 224 + 7};

inline Timeline& Click(Point at) { return Timeline().Move(at.x, at.y).Wait(1).Press().Release().Wait(1); }
inline Timeline& DoubleClick(Point at) {
  return Timeline().Move(at.x, at.y).Wait(1).Press().Release().Press().Release().Wait(1);
}

inline std::string EditText(Widget* window, int id) { return FieldText(window, id); }

inline std::vector<std::string> ListItems(Widget* window, int id) {
  std::vector<std::string> items;
  int count = window->HandleMessage(MsgListCount, id, nullptr, 0);
  for (int i = 0; i < count; i++) items.push_back(ListItem(window, id, i));
  return items;
}

// The window titled title among the Task's children, null when none.
inline Window* FindWindow(Task* task, const std::string& title) {
  for (Widget* child : task->children) {
    auto* window = dynamic_cast<Window*>(child);
    if (window != nullptr && window->title != nullptr && title == window->title) return window;
  }
  return nullptr;
}

class EditorDialogTest : public ::testing::Test {
 protected:
  static constexpr const char* kConfig =
      "AreaInfo areas.dat\n"
      "LogFile old.log\n"
      "Visual TEXT\n"
      "Param SCAN BUILD\n";

  void SetUp() override {
    savedMode = Config.visualMode;
    char here[4096];
    previousDirectory = getcwd(here, sizeof here) ? here : "/";
    StringCopy(savedStartDir, startDir);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    StringCopy(startDir, dir.path.c_str());
    ForgetConfigBackup();
    browseResult.clear();
    Load(kConfig);
  }
  void TearDown() override {
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    ForgetConfigBackup();
    browseResult.clear();
    ResetConfig();
    Config.visualMode = savedMode;
    StringCopy(startDir, savedStartDir);
    ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
  }
  // kestran2.cfg with text, compiled into kestran2.dat, which is loaded.
  void Load(const std::string& text) {
    dir.Write("kestran2.cfg", text);
    ASSERT_NE(ParseTextConfig("kestran2.cfg"), -1);
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    ASSERT_NE(ReadBinaryConfig("kestran2.dat"), -1);
    Config.visualMode = -1;
  }
  // The bytes COMPILE makes of text; Config is loaded again from kestran2.dat.
  std::string Compiled(const std::string& text) {
    ScratchDir other;
    other.Write("kestran2.cfg", text);
    EXPECT_NE(ParseTextConfig(other.File("kestran2.cfg").c_str()), -1);
    EXPECT_EQ(WriteBinaryConfig(other.File("kestran2.dat").c_str()), 0);
    ReadBinaryConfig("kestran2.dat");
    return other.Read("kestran2.dat");
  }
  void OpenLog() { logHandle = FileCreate("editor.log"); }
  std::string LogText() {
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    return dir.Read("editor.log");
  }

  ScratchDir dir;
  std::string previousDirectory;
  char savedStartDir[kMaxHostPath];
  int savedMode = 0;
};

// A control's rectangle in its window's client coordinates.
struct ControlRect {
  int id, left, top, right, bottom;
};

// The ids of the controls not at their rectangles ("window" for the window
// itself at screen rectangle frame); also counts the window's children.
inline std::vector<std::string> Misplaced(Window* window, ControlRect frame,
                                          const std::vector<ControlRect>& controls) {
  std::vector<std::string> misplaced;
  if (window->screenLeft != frame.left || window->screenTop != frame.top ||
      window->screenRight != frame.right || window->screenBottom != frame.bottom)
    misplaced.push_back("window");
  for (const ControlRect& r : controls) {
    Widget* control = nullptr;
    for (Widget* child : window->children)
      if (child->id == r.id) control = child;
    int x = window->clientLeft, y = window->clientTop;
    if (control == nullptr || control->screenLeft != x + r.left || control->screenTop != y + r.top ||
        control->screenRight != x + r.right || control->screenBottom != y + r.bottom)
      misplaced.push_back(std::to_string(r.id));
  }
  if (window->children.size() != controls.size()) misplaced.push_back("child count");
  return misplaced;
}
