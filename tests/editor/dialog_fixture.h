// Configuration dialogs under test: a scratch node (kestran2.cfg compiled into
// kestran2.dat and loaded) as the working directory, the dialog on the desktop
// area of the editor or on the Task, driven through the real frame loop by
// clicks and keys, and the rectangles its controls should lie at.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/console_visual.h"
#include "../config/config_dump.h"
#include "../config/config_fixture.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "core/process/start_dir.h"
#include "editor/apply_config.h"
#include "editor/browse_dialog.h"
#include "editor/dialog_controls.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "widgets/edit.h"
#include "widgets/key_script.h"
#include "widgets/list.h"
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

// A screenshot step, kept as <name>.png in the directory KESTRAN_TEST_SCREENS
// names (to look at); nothing without it.
inline void KeepScreen(const std::string& name) {
  const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
  if (keep != nullptr && *keep != '\0') Timeline().Wait(2).Save(std::string(keep) + "/" + name + ".png");
}

// Dialogs of the desktop area (0, 16)-(799, 599) at (200, 200) in it.
inline ClientArea DialogArea() { return ClientArea(200, 216); }

// Runs the dialog that open makes at the Task's creation, after three frames of
// waiting (a second open makes none: one at a time); look gets it after every
// frame while isOpen says it is open, and isOpen's answer.
inline void RunDialogOnDesktop(Window* (*open)(Widget*), bool (*isOpen)(),
                               std::function<void(Window*, bool open)> look) {
  Timeline().Wait(3);
  Window* window = nullptr;
  GuiRun run;
  run.build = [&](Task* task) {
    Widget* desktop = new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, ControlGrey());
    window = open(desktop);
    EXPECT_EQ(open(desktop), nullptr);  // one at a time
  };
  run.onFrame = [&](Task*, int) { look(window, isOpen()); };
  ASSERT_EQ(RunGui(run), 0);
}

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
// The window of that title, or of a title that goes on after a colon ("Browse:
// /srv/"), on the Task.
inline Window* FindWindow(Task* task, const std::string& title) {
  for (Widget* child : task->children) {
    auto* window = dynamic_cast<Window*>(child);
    if (window == nullptr || window->title == nullptr) continue;
    std::string shown = window->title;
    if (shown == title || shown.rfind(title + ":", 0) == 0) return window;
  }
  return nullptr;
}

// The scratch directory is the working directory while a dialog test runs,
// and no configuration backup is carried into or out of it.
class DialogDirectoryTest : public ConfigFixture {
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

  std::string home;
};

// A dialog run through the frame loop with clicks and keys in the dialog's
// client coordinates.
class DialogRun : public DialogDirectoryTest {
 protected:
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

  // One row of a table of edits: the node's lines (after a LogFile line), the
  // clicks and keys of the edit, then OK; OK stores the expected lines, and the
  // edit shows that many notices.
  struct OkCase {
    const char* what;
    std::string lines;
    std::function<void()> script;
    std::string expected;
    int notices = 0;
  };
  // Each case in a dialog that open makes, closed by clickOk.
  template <size_t N>
  void RunOkCases(const OkCase (&cases)[N], void (*clickOk)(), std::function<Widget*(Widget*)> open) {
    for (const OkCase& c : cases) {
      SCOPED_TRACE(c.what);
      notices = 0;
      Node("LogFile k.log\n" + c.lines);
      Timeline().Wait(2);
      c.script();
      clickOk();
      Timeline().Wait(2);
      Run(open);
      EXPECT_EQ(windowsLeft, 0);
      EXPECT_EQ(notices, c.notices);
      std::string stored = Stored();
      EXPECT_EQ(stored, Compiled("LogFile k.log\n" + c.expected));
      ResetConfig();
      ForgetConfigBackup();
    }
  }

  std::string storedBefore;
  Widget* dialog = nullptr;
  int windowsLeft = -1;
  int notices = 0;  // notices shown (and answered) in the runs
  bool pressingNoticeOk = false;
  uint64_t lastNotice = 0;
  std::function<void(Task*)> frameCheck;
};

// The Main and Browse dialogs, startDir the scratch directory, clicked at
// screen positions.
class EditorDialogTest : public DialogDirectoryTest {
 protected:
  static constexpr const char* kConfig =
      "AreaInfo areas.dat\n"
      "LogFile old.log\n"
      "Visual TEXT\n"
      "Param SCAN BUILD\n";

  void SetUp() override {
    DialogDirectoryTest::SetUp();
    StringCopy(savedStartDir, startDir);
    StringCopy(startDir, dir.path.c_str());
    browseResult.clear();
    Load(kConfig);
  }
  void TearDown() override {
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    browseResult.clear();
    StringCopy(startDir, savedStartDir);
    DialogDirectoryTest::TearDown();
  }
  // kestran2.cfg with text, compiled into kestran2.dat, which is loaded.
  void Load(const std::string& text) {
    dir.Write("kestran2.cfg", text);
    ASSERT_NE(ParseTextConfig("kestran2.cfg"), -1);
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    ASSERT_NE(ReadBinaryConfig("kestran2.dat"), -1);
    UseVisual(-1);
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

  char savedStartDir[kMaxHostPath];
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
