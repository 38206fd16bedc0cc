// The editor's screen through the real frame loop on the headless display: the
// menu bar's titles against presses and releases, the dialogs and the About
// box they open, File > Exit,
// Run > Scan in the editor's console for each Visual mode, and Alt+X while the
// button is held on a row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/console_visual.h"
#include "core/console/console.h"
#include "editor/editor_screen.h"
#include "graphics/video.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "scan/scan_sandbox.h"
#include "support/gui_run.h"
#include "widgets/button.h"
#include "widgets/key_script.h"
#include "widgets/menu.h"
#include "widgets/window.h"

namespace {

constexpr uint32_t kDesk = 0x00FF00;

// The editor on a plain green desk.
GuiRun Editor() {
  GuiRun run;
  run.files.paper = "";
  run.colour = kDesk;
  run.build = [](Task* t) { EditorEvent(t, EvCreated); };
  return run;
}

struct Click {
  int x, y;
};
// Titles and rows: File (18, 8), Run (52, 8), Options (98, 8), Help (148, 8);
// row n of a menu at y = 8 + 16n.
constexpr Click kFile{18, 8}, kRun{52, 8}, kOptions{98, 8}, kHelp{148, 8};

void Script(const std::vector<Click>& clicks) {
  Timeline timeline;
  timeline.Move(700, 500).Wait(1);
  for (const Click& c : clicks) timeline.Move(c.x, c.y).Press().Release().Wait(1);
  timeline.Wait(2);
}

// What the screen holds after the last frame.
struct Seen {
  int openMenuLeft = -1;  // left edge of the open menu, -1 when none
  std::vector<int> titles;  // File, Run, Options, Help states
  int dialogs = 0;        // children of the desktop area
  std::vector<int> dialogRect;
  bool frontActive = false;  // the front dialog is on the active chain
};

Seen Look(Task* task) {
  Seen seen;
  for (Widget* child : task->children)
    if (auto* menu = dynamic_cast<Menu*>(child)) seen.openMenuLeft = menu->left;
  for (int id = TitleFile; id <= TitleHelp; ++id)
    for (Widget* title : menuBar->children)
      if (title->id == id) seen.titles.push_back(title->state);
  seen.dialogs = desktopArea->childCount;
  if (seen.dialogs > 0) {
    Widget* front = desktopArea->children.back();
    seen.dialogRect = {front->screenLeft, front->screenTop, front->screenRight, front->screenBottom};
    seen.frontActive = front->active != 0;
  }
  return seen;
}

struct MenuCase {
  const char* what;
  std::vector<Click> clicks;
  int openMenuLeft;
  std::vector<int> titles;
  int dialogs;
  std::vector<int> frontDialog = {};  // its screen rectangle
};

// Runs the editor with what script puts on the timeline; the last frame shows c.
void ExpectMenuCase(const MenuCase& c, const std::function<void()>& script) {
  SCOPED_TRACE(c.what);
  GuiRun run = Editor();
  Seen seen;
  run.onFrame = [&](Task* t, int) { seen = Look(t); };
  script();
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  EXPECT_EQ(seen.openMenuLeft, c.openMenuLeft);
  EXPECT_EQ(seen.titles, c.titles);
  EXPECT_EQ(seen.dialogs, c.dialogs);
  if (!c.frontDialog.empty()) {
    EXPECT_EQ(seen.dialogRect, c.frontDialog);
    // The menu's end brought the desktop area back to the front: the dialog
    // its command opened is active.
    EXPECT_TRUE(seen.frontActive);
  }
}

TEST(EditorMenus, TitlesAndRowsAgainstTheClicks) {
  const MenuCase cases[] = {
      {"nothing clicked: four titles up", {}, -1, {0, 0, 0, 0}, 0},
      {"a click on File opens its menu; File stays down", {kFile}, 0, {2, 0, 0, 0}, 0},
      {"a click on Run while File's menu is open: File's closes, Run's opens",
       {kFile, kRun}, 10, {0, 2, 0, 0}, 0},
      {"a click on the open menu's own title closes it and opens it afresh", {kFile, kFile}, 0,
       {2, 0, 0, 0}, 0},
      {"a press on the desktop closes the menu without a choice", {kHelp, {400, 300}}, -1,
       {0, 0, 0, 0}, 0},
      {"Options > Main opens the Main dialog, a second time none",
       {kOptions, {100, 56}, kOptions, {100, 56}}, -1, {0, 0, 0, 0}, 1, {200, 216, 651, 481}},
      {"Options > Packers", {kOptions, {100, 24}}, -1, {0, 0, 0, 0}, 1, {200, 216, 480, 456}},
      {"Options > Format", {kOptions, {100, 104}}, -1, {0, 0, 0, 0}, 1, {200, 216, 602, 497}},
      {"Help > About opens the box on the desktop area", {kHelp, {150, 40}}, -1, {0, 0, 0, 0}, 1,
       {250, 216, 550, 406}},
      {"Help > About twice: the one box", {kHelp, {150, 40}, kHelp, {150, 40}}, -1, {0, 0, 0, 0}, 1,
       {250, 216, 550, 406}},
      {"Options > Main while Packers is in front of it brings Main to the front",
       {kOptions, {100, 56}, kOptions, {100, 24}, kOptions, {100, 56}}, -1, {0, 0, 0, 0}, 2,
       {200, 216, 651, 481}},
      {"Help > About while About is behind Main brings it to the front",
       {kHelp, {150, 40}, kOptions, {100, 56}, kHelp, {150, 40}}, -1, {0, 0, 0, 0}, 2,
       {250, 216, 550, 406}},
      {"About's OK closes it", {kHelp, {150, 40}, {400, 383}}, -1, {0, 0, 0, 0}, 0},
  };
  for (const MenuCase& c : cases) ExpectMenuCase(c, [&] { Script(c.clicks); });
}

// The same menus from the keyboard: F10, Alt with a title's letter, the arrows
// between rows and titles, Enter and Esc.
TEST(EditorMenus, TitlesAndRowsFromTheKeyboard) {
  struct KeyCase {
    const char* keys;
    MenuCase seen;
  };
  const KeyCase cases[] = {
      {"{F10}", {"F10 opens the first menu", {}, 0, {2, 0, 0, 0}, 0}},
      {"{Alt+h}", {"Alt+H opens Help's", {}, 106, {0, 0, 0, 2}, 0}},
      {"{F10}{Right}", {"Right goes to the next title's menu", {}, 10, {0, 2, 0, 0}, 0}},
      {"{F10}{Left}", {"Left from the first wraps to the last", {}, 106, {0, 0, 0, 2}, 0}},
      {"{F10}{Alt+o}", {"Alt with another title's letter in an open menu goes there", {}, 60, {0, 0, 2, 0}, 0}},
      {"{Alt+o}{Esc}", {"Esc closes the menu", {}, -1, {0, 0, 0, 0}, 0}},
      {"{F10}{F10}", {"F10 in an open menu closes it", {}, -1, {0, 0, 0, 0}, 0}},
      {"{Alt+o}{Down}{Down}{Enter}",
       {"Down twice and Enter on Options: the third row, Main", {}, -1, {0, 0, 0, 0}, 1, {200, 216, 651, 481}}},
      {"{Alt+o}{Up}{Enter}",
       {"Up from the first row wraps to the last: Format", {}, -1, {0, 0, 0, 0}, 1, {200, 216, 602, 497}}},
      {"{Alt+o}{Down}{Down}{Enter}{Esc}", {"Esc on the dialog the menu opened is Cancel", {}, -1, {0, 0, 0, 0}, 0}},
  };
  for (const KeyCase& c : cases) {
    ExpectMenuCase(c.seen, [&] {
      Timeline().Move(700, 500).Wait(1);
      // One key a few frames apart: a menu another one's key asks for opens in the next frame.
      std::string keys = c.keys;
      for (size_t at = 0; at < keys.size();) {
        size_t end = keys.find('}', at) + 1;
        TypeKeys(keys.substr(at, end - at));
        Timeline().Wait(3);
        at = end;
      }
    });
  }
}

// Dialogs opened while others are open go a step right and down from the last
// one; with none open a dialog has its own place again.
TEST(EditorMenus, DialogsOpenedInARowLieAStepApart) {
  struct Case {
    const char* what;
    std::vector<Click> clicks;
    std::vector<std::vector<int>> rects;  // screen rectangles, bottom-most first
  } cases[] = {
      {"Main, Packers, Comment", {kOptions, {100, 56}, kOptions, {100, 24}, kOptions, {100, 72}},
       {{200, 216, 651, 481}, {224, 240, 504, 480}, {248, 264, 497, 505}}},
      {"About, then Main", {kHelp, {150, 40}, kOptions, {100, 56}},
       {{250, 216, 550, 406}, {224, 240, 675, 505}}},
      {"About closed by its OK, then Main at its own place", {kHelp, {150, 40}, {400, 383}, kOptions, {100, 56}},
       {{200, 216, 651, 481}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRun run = Editor();
    std::vector<std::vector<int>> rects;
    run.onFrame = [&](Task*, int) {
      rects.clear();
      for (Widget* d : desktopArea->children) rects.push_back({d->screenLeft, d->screenTop, d->screenRight, d->screenBottom});
    };
    Script(c.clicks);
    ASSERT_EQ(RunGui(run), 0);
    ForgetEditorScreen();
    EXPECT_EQ(rects, c.rects);
  }
}

// The row under the pointer is highlighted without a press.
TEST(EditorMenus, TheRowUnderThePointerIsHighlighted) {
  GuiRun run = Editor();
  int highlighted = -1;
  run.onFrame = [&](Task* t, int) {
    for (Widget* child : t->children)
      if (auto* menu = dynamic_cast<Menu*>(child)) highlighted = menu->state;
  };
  Script({kOptions});
  Timeline().Move(100, 72).Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  EXPECT_EQ(highlighted, 4);  // Comment
}

TEST(EditorMenus, FileExitEndsTheRun) {
  GuiRun run = Editor();
  int frames = 0;
  Script({kFile, {60, 40}});
  Timeline().Wait(50);
  ASSERT_EQ(RunGui(run, &frames), 0);
  ForgetEditorScreen();
  EXPECT_LT(frames, 20) << "the run ended at the choice, not at the timeline's end";
}

// ---- Run commands in the editor's console -------------------------------------

// Every frame shown; the sizes of those not 800 x 600 (kept empty).
std::vector<std::vector<uint32_t>> framesShown;
std::vector<int> otherSizes;
void KeepFrame(const uint32_t* pixels, int width, int height) {
  if (width == 800 && height == 600) {
    framesShown.emplace_back(pixels, pixels + 800 * 600);
    return;
  }
  framesShown.emplace_back();
  otherSizes.push_back(width * 1000 + height);
}

uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
  if (frame.size() != 800 * 600) return 0xFFFFFFFF;
  return frame[static_cast<size_t>(y) * 800 + x];
}

class EditorRunTest : public ScanSandbox {
 protected:
  void SetUp() override {
    ScanSandbox::SetUp();
    AddArea({"area/*.*", "MAIN"});
    MakeFile("area/readme.txt", "A first paragraph.\r\n");
    MakeFile("area/notes.txt", "Notes.\r\n");
    LoadAreaDatabase();
    // One console row a message (the sandbox's texts have no line breaks).
    LangTable[9] = const_cast<char*>("AREA %1S%ENTER");
    LangTable[10] = const_cast<char*>("NEW %1S %2S%ENTER");
    LangTable[11] = const_cast<char*>("DONE %1S%ENTER");
    ConsoleSetInWindow(true);
    framesShown.clear();
    otherSizes.clear();
  }
  void TearDown() override {
    DisplaySetFrameObserver(nullptr);
    ConsoleSetInWindow(false);
    framesShown.clear();
    ScanSandbox::TearDown();
  }
  // Frames shown while the command ran: those between the row's click and the
  // repaint after it. Returns the last frame the run showed.
  std::vector<uint32_t> RunScanFromTheMenu(int* commandFrames) {
    GuiRun run = Editor();
    int chosenAt = -1, shownBefore = 0, shownAfter = 0;
    run.onFrame = [&](Task* t, int frame) {
      bool menuOpen = t->childCount == 3;
      if (menuOpen) shownBefore = static_cast<int>(framesShown.size()), chosenAt = frame;
      else if (chosenAt > 0 && shownAfter == 0) shownAfter = static_cast<int>(framesShown.size());
    };
    DisplaySetFrameObserver(KeepFrame);
    Script({kRun, {50, 24}});
    EXPECT_EQ(RunGui(run), 0);
    DisplaySetFrameObserver(nullptr);
    ForgetEditorScreen();
    // The frame loop presented the repaint as the last frame of the choice's frame.
    *commandFrames = shownAfter - shownBefore - 1;
    commandStart = shownBefore;
    return framesShown.empty() ? std::vector<uint32_t>{} : framesShown.back();
  }
  int commandStart = 0;
};

TEST_F(EditorRunTest, ScanWithVesaShowsTheCommandPanelAndTheRepaintRestoresTheScreen) {
  UseVisual(1);
  int shown = 0;
  std::vector<uint32_t> last = RunScanFromTheMenu(&shown);
  ASSERT_GT(shown, 0) << "the console presented frames while SCAN ran";
  const std::vector<uint32_t>& console = framesShown[commandStart + shown - 1];
  EXPECT_EQ(At(console, 96, 80), 0xFFFFFFu) << "the panel's white corner";
  EXPECT_EQ(At(console, 745, 505), 0u) << "its black corner";
  EXPECT_EQ(At(console, 400, 90) & 0xFFFF00, 0u) << "its blue title bar";
  EXPECT_NE(At(console, 400, 90), 0u);
  EXPECT_EQ(At(console, 400, 300), 0u) << "the black console";
  // "AREA MAIN" on row 0 at (100, 100), two NEW rows, "DONE MAIN" on row 3:
  // ink in their first cells, none far below.
  auto ink = [&](int row) {
    int found = 0;
    for (int y = 100 + 16 * row; y < 116 + 16 * row; ++y)
      for (int x = 100; x < 100 + 8 * 9; ++x) found += At(console, x, y) != 0;
    return found;
  };
  EXPECT_GT(ink(0), 20);
  EXPECT_GT(ink(3), 20) << "the DONE row";
  EXPECT_EQ(ink(20), 0);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(At(last, 400, 300), kDesk) << "the desk back inside the panel";
  EXPECT_EQ(At(last, 96, 80), kDesk);
  StoredDatabase db = Stored();
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"notes.txt", "readme.txt"}));
}

TEST_F(EditorRunTest, ScanWithTextShowsTheTextScreenInTheWindowAndComesBack) {
  UseVisual(0);
  int shown = 0;
  std::vector<uint32_t> last = RunScanFromTheMenu(&shown);
  ASSERT_GT(shown, 0);
  EXPECT_TRUE(framesShown[commandStart + shown - 1].empty());
  EXPECT_EQ(otherSizes.back(), 640400) << "the text screen, 640 x 400, in the window";
  EXPECT_EQ(At(last, 700, 500), kDesk) << "the editor's screen again";
  EXPECT_EQ(Stored().areas.size(), 1u);
}

// With Visual NONE the console writes the log only, and a notice says the
// command ended and where its lines are.
TEST_F(EditorRunTest, ScanWithNoneWritesTheLogAndANoticeSaysItEnded) {
  UseVisual(-1);
  Config.logFile = NewConfigText("scan.log");  // the log the sandbox opened
  GuiRun run = Editor();
  int noticeFrames = 0;
  run.onFrame = [&](Task* t, int) {
    for (Widget* child : t->children)
      if (auto* window = dynamic_cast<Window*>(child); window && std::string(window->title) == "Notice")
        ++noticeFrames;
  };
  DisplaySetFrameObserver(KeepFrame);
  Script({kRun, {50, 24}});
  ASSERT_EQ(RunGui(run), 0);
  DisplaySetFrameObserver(nullptr);
  ForgetEditorScreen();
  EXPECT_GT(noticeFrames, 0) << "a notice after the run";
  EXPECT_TRUE(otherSizes.empty()) << "no text screen was shown";
  EXPECT_NE(Log().find("DONE MAIN"), std::string::npos) << Log();
  EXPECT_NE(Log().find("GRAPH: SCAN ended with no failure (exit status 0); Visual NONE shows no console: "
                       "the log scan.log holds its lines"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Stored().areas.size(), 1u);
}

// The failure reaches the user in the editor, not only the stdout of whoever
// started it: a notice names the log that says why.
TEST_F(EditorRunTest, AScanThatCannotWriteItsDatabaseGivesANoticeNamingTheLog) {
  UseVisual(1);
  FreeConfigText(Config.areaInfo);
  FreeConfigText(Config.areaTemp);
  Config.areaInfo = NewConfigText("missing/areas.dat");
  Config.areaTemp = NewConfigText("missing/areas.tmp");
  // LogFile changed since start-up: the notice names the log the reasons went to.
  Config.logFile = NewConfigText("renamed.log");
  GuiRun run = Editor();
  std::string notice;
  run.onFrame = [&](Task* t, int) {
    for (Widget* child : t->children)
      if (auto* window = dynamic_cast<Window*>(child); window && std::string(window->title) == "Notice")
        notice = "shown";
  };
  // A click on the panel's "Press any key" ends it.
  Script({kRun, {50, 24}, {400, 300}});
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  EXPECT_EQ(notice, "shown");
  const std::string expected = "GRAPH: SCAN did not do all its work: the log scan.log says why";
  EXPECT_NE(Log().find(expected), std::string::npos) << Log();
  EXPECT_FALSE(dir.Exists("missing/areas.dat"));
}

// COMPILE that cannot read kestran2.cfg says so in a notice too.
TEST_F(EditorRunTest, ACompileWithoutTheTextConfigurationGivesANotice) {
  UseVisual(0);
  ASSERT_FALSE(dir.Exists("kestran2.cfg"));
  Config.logFile = NewConfigText("scan.log");  // the log the sandbox opened
  GuiRun run = Editor();
  bool notice = false;
  run.onFrame = [&](Task* t, int) {
    for (Widget* child : t->children)
      if (auto* window = dynamic_cast<Window*>(child); window && std::string(window->title) == "Notice")
        notice = true;
  };
  Script({kRun, {50, 56}, {400, 300}});  // Run > Compile, then a click ends "Press any key"
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  EXPECT_TRUE(notice);
  EXPECT_NE(Log().find("GRAPH: COMPILE did not do all its work: the log scan.log says why"), std::string::npos)
      << Log();
}

// Acts once, on the first frame the command shows: the COMMAND panel (VESA) or
// the text screen in the window (TEXT).
void (*duringCommand)() = nullptr;
void ActDuringCommand(const uint32_t* pixels, int width, int height) {
  bool panel = width == 800 && height == 600 && pixels[80 * 800 + 96] == 0xFFFFFF &&
               pixels[300 * 800 + 400] == 0 && pixels[505 * 800 + 745] == 0;
  if ((panel || (width == 640 && height == 400)) && duringCommand != nullptr) {
    void (*act)() = duringCommand;
    duringCommand = nullptr;
    act();
  }
}

// Clicks on Options and a key made while SCAN runs belong to the run: they are
// dropped when it ends, and no menu opens afterwards.
TEST_F(EditorRunTest, ClicksAndKeysDuringTheCommandAreDropped) {
  AddComment("ELSE", "No description");  // no description to type: no key is asked for
  UseVisual(1);
  GuiRun run = Editor();
  Seen seen;
  run.onFrame = [&](Task* t, int) { seen = Look(t); };
  duringCommand = [] {
    for (int i = 0; i < 2; ++i) {  // were one to end "Press any key", the other would open Options
      DisplayMouseButtonEvent(kOptions.x, kOptions.y, 1);
      DisplayMouseButtonEvent(kOptions.x, kOptions.y, 0);
    }
    DisplayQueueScanCode(0x30);  // B
    DisplayQueueScanCode(0xB0);
  };
  DisplaySetFrameObserver(ActDuringCommand);
  Script({kRun, {50, 24}});
  Timeline().Wait(3).Keys({0x39, 0xB9}).Wait(10);  // Space ends "Press any key"
  ASSERT_EQ(RunGui(run), 0);
  DisplaySetFrameObserver(nullptr);
  ForgetEditorScreen();
  EXPECT_EQ(duringCommand, nullptr) << "the command showed its panel";
  EXPECT_EQ(seen.openMenuLeft, -1) << "no menu opened after the run";
  EXPECT_EQ(seen.titles, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Stored().areas.size(), 1u);
}

// The panel keeps the command's last lines with "Press any key" until a key.
TEST_F(EditorRunTest, ThePanelStaysUntilAKey) {
  UseVisual(1);
  GuiRun run = Editor();
  DisplaySetFrameObserver(KeepFrame);
  Timeline().Move(700, 500).Wait(1).Move(kRun.x, kRun.y).Press().Release().Wait(1)
      .Move(50, 24).Press().Release().Wait(1).Keys({0x39, 0xB9}).Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  DisplaySetFrameObserver(nullptr);
  ForgetEditorScreen();
  // The last panel frame shows the DONE row and "Press any key" below it (row 4).
  std::vector<uint32_t> lastPanel;
  for (const auto& frame : framesShown)
    if (At(frame, 96, 80) == 0xFFFFFFu && At(frame, 745, 505) == 0u) lastPanel = frame;
  ASSERT_FALSE(lastPanel.empty());
  int ink = 0;
  for (int y = 100 + 16 * 4; y < 116 + 16 * 4; ++y)
    for (int x = 100; x < 100 + 8 * 13; ++x) ink += At(lastPanel, x, y) != 0;
  EXPECT_GT(ink, 40) << "Press any key on row 4";
  EXPECT_EQ(At(framesShown.back(), 400, 300), kDesk) << "the desk back after the key";
  EXPECT_EQ(Log().find("Press any key"), std::string::npos) << "the prompt is no log line\n" << Log();
}

// The window's close button while SCAN runs with Visual TEXT stops it as Esc
// answered Y does, and then ends the editor as it does when idle.
TEST_F(EditorRunTest, CloseDuringATextModeScanStopsItAndEndsTheEditor) {
  for (int i = 0; i < 40; ++i) MakeFile("area/more" + std::to_string(i) + ".txt", "Text.\r\n");
  LangTable[12] = const_cast<char*>("STOPPED %1S%ENTER");
  UseVisual(0);
  GuiRun run = Editor();
  int frames = 0;
  duringCommand = [] { DisplayQuitNotice(); };
  DisplaySetFrameObserver(ActDuringCommand);
  Script({kRun, {50, 24}});
  Timeline().Wait(100);
  ASSERT_EQ(RunGui(run, &frames), 0);
  DisplaySetFrameObserver(nullptr);
  ForgetEditorScreen();
  EXPECT_EQ(duringCommand, nullptr);
  EXPECT_NE(Log().find("STOPPED MAIN"), std::string::npos) << Log();
  EXPECT_LT(frames, 50) << "the editor ended after the stop, not at the timeline's end";
}

TEST_F(EditorRunTest, AltXWhileTheButtonIsHeldOnScanRunsNothing) {
  UseVisual(1);
  GuiRun run = Editor();
  int frames = 0;
  Timeline().Move(700, 500).Wait(1).Move(kRun.x, kRun.y).Press().Release().Wait(1)
      .Move(50, 24).Press().Wait(1).AltX().Wait(5);
  ASSERT_EQ(RunGui(run, &frames), 0);
  ForgetEditorScreen();
  EXPECT_FALSE(dir.Exists("areas.dat")) << "no SCAN ran at the end";
  EXPECT_EQ(Log().find("AREA MAIN"), std::string::npos) << Log();
}

}  // namespace
