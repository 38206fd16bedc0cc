// The editor's screen: menu bar, desktop area, the four titles and their menus.
// A menu ends in a fixed order: its EvClosing releases the title and brings the
// desktop area (with its front dialog) back to the active chain; then, from its
// destructor, the chosen row's command runs; then the Task repaints the screen.
#include "editor/editor_screen.h"

#include "editor/editor_commands.h"
#include "editor/notice_window.h"
#include "widgets/button.h"
#include "widgets/menu.h"

Task* guiTask = nullptr;
Static* menuBar = nullptr;
Static* desktopArea = nullptr;

namespace {

constexpr int kMaxRows = 6;

struct MenuLayout {
  const char* title;
  int titleLeft, titleRight;                   // the title on the menu bar, y 0-15
  int left, top, right, bottom;                // the menu on the Task
  const char* rows[kMaxRows];
};

// By title id - 1.
const MenuLayout kMenus[4] = {
    {"File", 0, 37, 0, 16, 135, 47, {"Dos Shell", "Exit       Alt+X"}},
    {"Run", 38, 67, 10, 16, 95, 79, {"Scan", "Build", "Compile", "Filelist"}},
    {"Options", 68, 129, 60, 16, 137, 111,
     {"Packers", "Unpackers", "Main", "Comment", "Filelist", "Format"}},
    {"Help", 130, 167, 106, 16, 191, 47, {"Parameters", "About"}},
};

void MenuEvent(int title, Widget* menu, int event) {
  const MenuLayout& layout = kMenus[title - 1];
  if (event == EvCreated) {
    for (int row = 0; row < kMaxRows && layout.rows[row] != nullptr; ++row)
      menu->HandleMessage(MsgMenuInsert, 0, layout.rows[row], row);
  } else if (event == EvClosing) {
    if (menuBar != nullptr) menuBar->HandleMessage(MsgButtonUpSilent, title);
    PostMessage(desktopArea, MsgBringToFront);
  } else if (event > EvNotify && event <= EvNotify + kMaxRows) {
    RunMenuCommand(title, event - EvNotify);
  }
}

template <int kTitle>
int MenuCallback(Widget* menu, int event) {
  MenuEvent(kTitle, menu, event);
  return 0;
}

const WidgetCallback kMenuCallbacks[4] = {MenuCallback<TitleFile>, MenuCallback<TitleRun>,
                                          MenuCallback<TitleOptions>, MenuCallback<TitleHelp>};

std::string noticeOnceShown;  // see TellOnceShown

// The titles latch down when clicked and tell the menu bar, which opens their menu.
int MenuBarEvent(Widget* bar, int event) {
  if (event == EvCreated) {
    for (int title = TitleFile; title <= TitleHelp; ++title) {
      const MenuLayout& layout = kMenus[title - 1];
      new Button(bar, nullptr, layout.titleLeft, 0, layout.titleRight, 15, layout.title,
                 kButtonLatching | kButtonNotify, title, FaceGrey());
    }
    if (!noticeOnceShown.empty() && guiTask != nullptr) LogAndOpenNotice(guiTask, noticeOnceShown.c_str());
    noticeOnceShown.clear();
  } else if (event > EvNotify && event <= EvNotify + static_cast<int>(TitleHelp) && guiTask != nullptr) {
    int title = event - EvNotify;
    const MenuLayout& layout = kMenus[title - 1];
    new Menu(guiTask, kMenuCallbacks[title - 1], layout.left, layout.top, layout.right,
             layout.bottom, 0, FaceGrey());
  }
  return 0;
}

}  // namespace

int EditorEvent(Widget* widget, int event) {
  if (event != EvCreated || widget->parent != nullptr) return 0;
  guiTask = static_cast<Task*>(widget);
  menuBar = new Static(guiTask, MenuBarEvent, 0, 0, 799, 15, "", kStaticPanel, FaceGrey());
  desktopArea = new Static(guiTask, nullptr, 0, 16, 799, 599, "", kStaticContainer, FaceGrey());
  return 0;
}

void TellOnceShown(const std::string& text) { noticeOnceShown = text; }

void ForgetEditorScreen() {
  guiTask = nullptr;
  menuBar = nullptr;
  desktopArea = nullptr;
}
