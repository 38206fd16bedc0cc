// kestran2 GRAPH as a sysop starts it: without a display it says so and fails;
// on the headless display it opens and ends at once; in a real window on a
// virtual X server (Xvfb) it shows the menu bar over the wallpaper, takes every
// quick click, opens the About box from the Help menu and moves it by its title
// bar, runs Dos Shell on the terminal it was started from (and says why not
// without one), and ends with Alt+X. A resizable window of the toolkit, in a
// child role of the test binary, resizes by its corner.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/video.h"
#include "platform/display.h"
#include "support/child_role.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/wait.h"
#include "support/x_server.h"
#include "widgets/task.h"
#include "widgets/window.h"

namespace {

constexpr uint32_t kFace = 0xB5B6B5;  // face grey (180, 180, 180) as RGB565 shows it

void WriteSite(const ScratchDir& dir) {
  std::string data = KESTRAN_DATA_DIR;
  RunShell("cd " + ShellQuote(data) + " && cp english.lng kestran2.fnt kestran2.cur kestran2.pak " +
           "desktop.bmp kestran2.ico " + ShellQuote(dir.path));
  dir.Write("kestran2.cfg",
            "LengFile english.lng\r\nFontFile kestran2.fnt\r\nCursorFile kestran2.cur\r\n"
            "PakFile kestran2.pak\r\nPaperFile desktop.bmp\r\nLogFile run.log\r\n"
            "AreaInfo areas.dat\r\nAreaTemp areas.tmp\r\nTempPath tmp\r\nArea files/*.* MAIN\r\n");
}

TEST(GraphE2e, WithoutADisplayItSaysSoAndFails) {
  ScratchDir dir;
  WriteSite(dir);
  int status = RunShell("cd " + ShellQuote(dir.path) +
                        " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KESTRAN_DISPLAY"
                        " timeout 20 " + ShellQuote(KESTRAN_BINARY) + " GRAPH </dev/null >out.txt 2>&1");
  std::string output = dir.Read("out.txt");
  EXPECT_EQ(status, 1) << output;
  EXPECT_EQ(output, "kestran2: GRAPH needs a window: no display can be opened (DISPLAY is not set)\n");
  EXPECT_NE(dir.Read("run.log").find("GRAPH: no window"), std::string::npos);
  EXPECT_FALSE(dir.Exists("tmp"));
}

// The window library is opened only when a window is: the program does not
// need it to start, and a library that is missing or lacks a function fails
// the window with its name and the loader's reason, where the headless display
// never asks for it.
TEST(GraphE2e, TheWindowLibraryIsLoadedOnlyForAWindow) {
  ScratchDir elf;
  ASSERT_EQ(RunShell("readelf -d " + ShellQuote(KESTRAN_BINARY) + " >" + ShellQuote(elf.File("dynamic.txt"))), 0);
  std::string needed = elf.Read("dynamic.txt");
  EXPECT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("SDL"), std::string::npos) << needed;

  // What GRAPH writes: begins, then the loader's path of the library, then ends.
  struct Case {
    const char* settings;
    int status;
    const char* begins;
    const char* ends;
  };
  const Case cases[] = {
      {"DISPLAY=:9999 KESTRAN_SDL_LIBRARY=libno-such-window.so.0", 1,
       "kestran2: GRAPH needs a window: cannot load the window library libno-such-window.so.0 "
       "(libno-such-window.so.0",
       ": cannot open shared object file: No such file or directory)\n"},
      {"DISPLAY=:9999 KESTRAN_SDL_LIBRARY=libm.so.6", 1,
       "kestran2: GRAPH needs a window: the window library libm.so.6 lacks SDL_InitSubSystem (",
       "libm.so.6: undefined symbol: SDL_InitSubSystem)\n"},
      {"KESTRAN_DISPLAY=headless KESTRAN_SDL_LIBRARY=libno-such-window.so.0", 0, "", ""},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteSite(dir);
    int status = RunShell("cd " + ShellQuote(dir.path) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KESTRAN_DISPLAY " +
                          c.settings + " timeout 20 " + ShellQuote(KESTRAN_BINARY) +
                          " GRAPH </dev/null >out.txt 2>&1");
    std::string output = dir.Read("out.txt");
    EXPECT_EQ(status, c.status) << c.settings;
    EXPECT_EQ(output.rfind(c.begins, 0), 0u) << output;
    EXPECT_TRUE(output.size() >= std::strlen(c.begins) + std::strlen(c.ends) &&
                output.compare(output.size() - std::strlen(c.ends), std::string::npos, c.ends) == 0)
        << output;
    EXPECT_EQ(output.find('\n'), c.status != 0 ? output.size() - 1 : std::string::npos) << output;
    EXPECT_EQ(dir.Read("run.log").find("GRAPH: no window: ") != std::string::npos, c.status != 0)
        << c.settings;
  }
}

TEST(GraphE2e, OnTheHeadlessDisplayItEndsAtOnceAndLogsWhatItLacks) {
  ScratchDir dir;
  WriteSite(dir);
  RunShell("cd " + ShellQuote(dir.path) + " && rm kestran2.fnt kestran2.cur");
  int status = RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_DISPLAY=headless timeout 20 " +
                        ShellQuote(KESTRAN_BINARY) + " GRAPH </dev/null >out.txt 2>&1");
  EXPECT_EQ(status, 0) << dir.Read("out.txt");
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("GRAPH: font kestran2.fnt cannot be read; the built-in 8 x 16 font is used\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("GRAPH: cursor file kestran2.cur cannot be read; the system pointer is shown\r\n"),
            std::string::npos) << log;
}

// A shipped file cut short is taken not at all, with one log line naming the
// file and the damage, and the editor goes on without it.
TEST(GraphE2e, DamagedDataFilesAreRefusedWholeWithOneLogLineEach) {
  ScratchDir dir;
  WriteSite(dir);
  RunShell("cd " + ShellQuote(dir.path) + " && truncate -s 100 kestran2.fnt && truncate -s 500 kestran2.cur" +
           " && truncate -s 1000 kestran2.pak");
  int status = RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_DISPLAY=headless timeout 20 " +
                        ShellQuote(KESTRAN_BINARY) + " GRAPH </dev/null >out.txt 2>&1");
  EXPECT_EQ(status, 0) << dir.Read("out.txt");
  std::string log = dir.Read("run.log");
  for (const char* line :
       {"GRAPH: font kestran2.fnt is cut short: its 100 bytes end in the glyph of code 5 of 256; "
        "the built-in 8 x 16 font is used\r\n",
        "GRAPH: cursor file kestran2.cur is cut short in shape 0; the system pointer is shown\r\n",
        "GRAPH: image pack kestran2.pak is cut short in the image of entry 1 (DOWN.BMP); "
        "the scroll buttons have no arrows\r\n"}) {
    size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << log;
    if (at != std::string::npos) {
      EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "twice: " << line;
    }
  }
  EXPECT_EQ(log.find("arrow images"), std::string::npos) << log;
}

// The wallpaper's pixel as the 16-bit screen shows it: the shipped desktop.bmp
// is 800 x 600, 24 bits, bottom-up.
uint32_t WallpaperPixel(const std::string& bmp, int x, int y) {
  size_t at = 54 + static_cast<size_t>(599 - y) * 2400 + static_cast<size_t>(x) * 3;
  if (at + 2 >= bmp.size()) return 0xFFFFFFFF;
  uint32_t b = static_cast<uint8_t>(bmp[at]) >> 3, g = static_cast<uint8_t>(bmp[at + 1]) >> 2,
           r = static_cast<uint8_t>(bmp[at + 2]) >> 3;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

int ResizableWindowEvent(Widget* widget, int event) {
  if (event == EvCreated && widget->parent == nullptr)
    new Window(widget, nullptr, 200, 150, 599, 409, "KESTRAN 2.0", 0,
               static_cast<int32_t>(PackColor(180, 180, 180)));
  return 0;
}

// Ends at Alt+X, or by itself after 30 seconds.
int RunResizableWindow(const char*) {
  auto start = std::chrono::steady_clock::now();
  SetFrameHook([start](Task* task, int) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) PostMessage(task, MsgClose);
  });
  TaskFiles files = ShippedTaskFiles();
  int result = RunTask(ResizableWindowEvent, files.paper.c_str(), files.font.c_str(),
                       files.cursor.c_str(), files.pak.c_str(), nullptr, 0xB4B4B4);
  SetFrameHook(nullptr);
  return result == 0 ? 0 : 1;
}

const ChildRole kResizableWindow("resizable-window", RunResizableWindow);

class GraphWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    WriteSite(dir);
    RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
    if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
    wallpaper = dir.Read("desktop.bmp");
  }

  // The toolkit's resizable window (200, 150)-(599, 409) on the desktop, in a
  // child role of the test binary: the editor itself has no resizable window.
  void StartResizableWindow() {
    std::string command = "env -u KESTRAN_DISPLAY " + server.DisplaySetting() +
                          " ASAN_OPTIONS=detect_leaks=0 " + ChildRoleCommand("resizable-window") +
                          " >" + ShellQuote(dir.File("run.out")) + " 2>&1 </dev/null";
    program.pid = fork();
    if (program.pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void Start() {
    StartKestranOn(server, dir.path, {"GRAPH"}, {"KESTRAN_INPUT_TRACE=" + dir.File("trace.txt")},
                   &program);
  }

  // Polls the screen until the test holds; false when it never does.
  template <typename Test>
  bool WaitForScreen(Test test) {
    return WaitUntil(kPatientMs, [&] {
      return ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.width == 800 && test();
    }, 50);
  }

  bool ShowsWallpaperAt(int x, int y) { return screen.At(x, y) == WallpaperPixel(wallpaper, x, y); }

  // The screen as a PNG to look at, in the directory KESTRAN_TEST_SCREENS names.
  void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
    if (keep == nullptr || *keep == 0) return;
    std::string path = std::string(keep) + "/" + name;
    WritePngFile(path.c_str(), screen.pixels.data(), screen.width, screen.height);
  }

  // A quick click at (x, y).
  int Click(int x, int y) {
    return server.Tool("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                           " click 1",
                       dir);
  }

  // The About box's white corner at (250, 216) and its black top-left inner line.
  bool AboutShown() { return screen.At(250, 216) == 0xFFFFFFu && screen.At(253, 300) == 0u; }

  int EndWithAltX() {
    server.Tool("xdotool key alt+x", dir);
    return program.Wait(kPatientMs);
  }

  ScratchDir dir;
  XServer server;
  ChildProcess program;
  ScreenPixels screen;
  std::string wallpaper;
};

TEST_F(GraphWindowE2e, ShowsTheMenuBarOverTheWallpaperAndEndsOnAltX) {
  Start();
  // The raised menu bar across the top: white top edge, face, black bottom edge;
  // the titles' raised edges, "Help" ending at x 167. Waited for whole: a frame
  // read while the window is still being drawn may hold only part of it.
  auto menuBar = [&] {
    return screen.At(400, 0) == 0xFFFFFFu && screen.At(400, 8) == kFace && screen.At(400, 15) == 0u &&
           screen.At(167, 8) == 0u && screen.At(168, 8) == kFace;
  };
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20) && ShowsWallpaperAt(790, 590) && menuBar(); }))
      << dir.Read("run.out");
  EXPECT_EQ(screen.At(400, 0), 0xFFFFFFu);
  EXPECT_EQ(screen.At(400, 8), kFace);
  EXPECT_EQ(screen.At(400, 15), 0u);
  EXPECT_EQ(screen.At(167, 8), 0u) << "the right edge of Help";
  EXPECT_EQ(screen.At(168, 8), kFace);
  KeepScreen("graph-desktop.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

// A font cut to its first 100 bytes: the built-in font draws the menu titles.
TEST_F(GraphWindowE2e, WithADamagedFontTheMenuTitlesAreDrawnInTheBuiltInFont) {
  RunShell("cd " + ShellQuote(dir.path) + " && truncate -s 100 kestran2.fnt");
  Start();
  // Ink of "File" inside its raised title (0, 0)-(37, 15), within its edges.
  auto inkInFile = [&] {
    int ink = 0;
    for (int y = 2; y <= 13; ++y)
      for (int x = 2; x <= 35; ++x) ink += screen.At(x, y) == 0u;
    return ink;
  };
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20) && inkInFile() > 20; }))
      << "ink in the File title: " << inkInFile() << "\n" << dir.Read("run.log");
  KeepScreen("graph-damaged-font.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
  EXPECT_NE(dir.Read("run.log").find("GRAPH: font kestran2.fnt is cut short"), std::string::npos);
}

// Without a wallpaper the desktop is a dark blue of its own (the shipped
// wallpaper's average, 40, 68, 96), so the grey dialogs keep their edges.
TEST_F(GraphWindowE2e, WithoutAWallpaperTheDesktopIsDarkerThanTheDialogs) {
  RunShell("cd " + ShellQuote(dir.path) + " && rm desktop.bmp");
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(20, 40) == 0x294563u && screen.At(790, 590) == 0x294563u; }))
      << std::hex << screen.At(20, 40) << "\n" << dir.Read("run.out");
  EXPECT_EQ(screen.At(400, 8), kFace) << "the menu bar";
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

// The window resized to any size shows the whole picture scaled in proportion,
// with bars where it must, and clicks reach what is shown under them.
TEST_F(GraphWindowE2e, AResizedWindowShowsTheWholePictureAndClicksGoThroughTheScale) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  std::string id;
  ASSERT_EQ(server.Tool("xdotool search --name 'KESTRAN 2'", dir, &id), 0);
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty());
  // Three quarters: the menu bar (16 rows) is 12 rows high, Help's title at 98 ... 125.
  ASSERT_EQ(server.Tool("xdotool windowsize " + id + " 600 450", dir), 0);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(450, 4) == kFace && screen.At(450, 14) != kFace; }))
      << "the menu bar at three quarters";
  KeepScreen("graph-window-600x450.png");
  ASSERT_EQ(Click(111, 6), 0);  // (148, 8) of the picture: Help
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(139, 30) == kFace; }))
      << "the Help menu's About row, (185, 40) of the picture";
  ASSERT_EQ(Click(139, 30), 0);  // About, the box at (250, 216)-(550, 406): (188, 162)-(412, 304)
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(300, 280) == kFace; })) << "the About box";
  KeepScreen("graph-window-600x450-about.png");
  // Half, with bars at the sides: the picture at (200, 0)-(599, 299).
  ASSERT_EQ(server.Tool("xdotool windowsize " + id + " 800 300", dir), 0);
  ASSERT_TRUE(WaitForScreen([&] {
    return screen.At(100, 100) == 0u && screen.At(700, 100) == 0u && screen.At(400, 3) == kFace;
  })) << "bars left and right of the half-size picture";
  KeepScreen("graph-window-800x300.png");
  ASSERT_EQ(Click(400, 191), 0);  // (400, 383) of the picture: About's OK
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(400, 150) != kFace; })) << "the About box closed";
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

TEST_F(GraphWindowE2e, EveryQuickClickReachesTheProgram) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(server.Tool("xdotool mousemove 100 500 click --repeat 20 --delay 1 1", dir), 0);
  auto count = [](const std::string& trace, const char* line) {
    int found = 0;
    for (size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) ++found;
    return found;
  };
  // Alt+X once the program has taken the last release (or all it ever will).
  WaitUntil(kPatientMs, [&] { return count(dir.Read("trace.txt"), "buttons 0 at 100,500") >= 20; });
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
  std::string trace = dir.Read("trace.txt");
  int presses = count(trace, "buttons 1 at 100,500"), releases = count(trace, "buttons 0 at 100,500");
  EXPECT_EQ(presses, 20) << trace;
  EXPECT_EQ(releases, 20) << trace;
}

// Help > About by clicks: the box at (250, 216)-(550, 406) on the screen; asked
// for again it stays the one box, and its OK closes it.
TEST_F(GraphWindowE2e, HelpAboutOpensOneBoxThatOkCloses) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(Click(148, 8), 0);  // Help
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(106, 16) == 0xFFFFFFu; })) << "the Help menu";
  EXPECT_EQ(screen.At(130, 0), 0u) << "Help sunken: its top-left edge black";
  KeepScreen("graph-help-menu.png");
  ASSERT_EQ(Click(150, 40), 0);  // About
  ASSERT_TRUE(WaitForScreen([&] { return AboutShown() && ShowsWallpaperAt(185, 44); }))
      << "the About box, the menu gone";
  EXPECT_EQ(screen.At(550, 300), 0u) << "its black right edge";
  EXPECT_EQ(screen.At(400, 406), 0u) << "its black bottom edge";
  EXPECT_EQ(screen.At(130, 0), 0xFFFFFFu) << "Help raised again";
  EXPECT_NE(screen.At(400, 225) & 0xFF, 0u) << "a blue title bar";
  EXPECT_EQ(screen.At(400, 225) & 0xFFFF00, 0u) << "a blue title bar";
  KeepScreen("graph-about.png");
  ASSERT_EQ(Click(148, 8), 0);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(106, 16) == 0xFFFFFFu; }));
  ASSERT_EQ(Click(150, 40), 0);  // About again: no second box
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(WaitForScreen([&] { return AboutShown() && ShowsWallpaperAt(274, 240 + 170); }))
      << "no second box a step down";
  ASSERT_EQ(Click(400, 383), 0);  // its OK
  EXPECT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(250, 216) && ShowsWallpaperAt(400, 300); }))
      << "the box closed";
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

TEST_F(GraphWindowE2e, TheAboutBoxMovesByItsTitleBar) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(Click(148, 8), 0);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(106, 16) == 0xFFFFFFu; }));
  ASSERT_EQ(Click(150, 40), 0);
  ASSERT_TRUE(WaitForScreen([&] { return AboutShown(); }));
  ASSERT_EQ(server.Tool("xdotool mousemove 400 225 mousedown 1 sleep 0.2 mousemove 450 265 sleep 0.2 "
                        "mousemove 500 315 sleep 0.2 mouseup 1",
                        dir),
            0);
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(350, 306) == 0xFFFFFFu && ShowsWallpaperAt(255, 221); }))
      << "the box's corner at (350, 306), the wallpaper where it was";
  KeepScreen("graph-moved.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

// Run > Scan with Visual VESA: the COMMAND panel while SCAN runs; Esc asks in
// the panel, Y stops SCAN (and the unpacker it waits for) and the editor goes on.
TEST_F(GraphWindowE2e, EscAnsweredYesStopsRunScanAndTheEditorGoesOn) {
  dir.Write("slow-unpacker", "#!/bin/sh\ntouch " + ShellQuote(dir.File("unpacker-started")) +
                                 "\nsleep 60\n");
  RunShell("chmod +x " + ShellQuote(dir.File("slow-unpacker")));
  dir.Write("files/new.zip", "PK");
  dir.Write("kestran2.cfg", dir.Read("kestran2.cfg") + "Visual VESA\r\nUnpack .ZIP .Z?? " +
                                dir.File("slow-unpacker") + " %ARCHIVE\r\n");
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(Click(52, 8), 0);  // Run
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(10, 16) == 0xFFFFFFu; })) << "the Run menu";
  ASSERT_EQ(Click(50, 24), 0);  // Scan
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return dir.Exists("unpacker-started"); }, 50)) << dir.Read("run.log");
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(96, 80) == 0xFFFFFFu && screen.At(400, 300) == 0u; }))
      << "the COMMAND panel";
  KeepScreen("graph-command.png");
  ASSERT_EQ(server.Tool("xdotool key Escape", dir), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen);
  KeepScreen("graph-command-question.png");
  ASSERT_EQ(server.Tool("xdotool key y", dir), 0);
  // The panel stays with "Press any key" until a key comes; a key typed before
  // it shows would be dropped with the run's. It is the last line of the text,
  // in white, below the first two (the new file, white too, and the question).
  auto pressAnyKey = [&] {
    for (int y = 500; y >= 100; --y)
      for (int x = 100; x <= 740; ++x)
        if (screen.At(x, y) != 0u) return y >= 100 + 2 * 16 && screen.At(x, y) == 0xFFFFFFu;
    return false;
  };
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(96, 80) == 0xFFFFFFu && pressAnyKey(); }))
      << "Press any key in the panel";
  KeepScreen("graph-command-stopped.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen);
  EXPECT_EQ(screen.At(96, 80), 0xFFFFFFu) << "the panel still shown";
  ASSERT_EQ(server.Tool("xdotool key space", dir), 0);
  EXPECT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(400, 300) && ShowsWallpaperAt(96, 80); }))
      << "the panel gone, the desktop repainted";
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("ended when the run was stopped"), std::string::npos) << log;
  // The editor goes on: Help opens its menu.
  ASSERT_EQ(Click(148, 8), 0);
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(106, 16) == 0xFFFFFFu; })) << "the Help menu";
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

// File > Dos Shell without a terminal: a notice says why, the log too; OK closes it.
TEST_F(GraphWindowE2e, DosShellWithoutATerminalShowsANotice) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(Click(18, 8), 0);  // File
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(0, 16) == 0xFFFFFFu; })) << "the File menu";
  ASSERT_EQ(Click(60, 24), 0);  // Dos Shell
  // The notice (108, 255)-(691, 344) with OK at (370, 313)-(429, 328).
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(108, 255) == 0xFFFFFFu; })) << "the notice";
  KeepScreen("graph-notice.png");
  ASSERT_EQ(Click(400, 320), 0);  // its OK
  EXPECT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(108, 255); })) << "the notice closed";
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
  EXPECT_NE(dir.Read("run.log").find("Dos Shell: GRAPH was not started from a terminal"),
            std::string::npos)
      << dir.Read("run.log");
}

TEST_F(GraphWindowE2e, TheWindowResizesByItsCornerWithAnOutlineWhileTheButtonIsHeld) {
  StartResizableWindow();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  // The window is (200, 150)-(599, 409); its bottom-right corner zone is x 595-599, y 405-409.
  ASSERT_EQ(server.Tool("xdotool mousemove 597 407 mousedown 1 sleep 0.2 mousemove 650 450", dir), 0);
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(652, 300) == 0u && screen.At(400, 452) == 0u; }))
      << "the black outline of (200, 150)-(652, 452)";
  EXPECT_EQ(screen.At(599, 300), 0u) << "the window itself has not changed yet";
  KeepScreen("graph-resizing.png");
  ASSERT_EQ(server.Tool("xdotool mouseup 1", dir), 0);
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(652, 300) == 0u && screen.At(599, 300) == 0xB5B6B5u; }))
      << "the frame's black right edge at x 652, its face where the old edge was";
  KeepScreen("graph-resized.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

// File > Dos Shell started from a terminal: the window closes, the DOSShell line
// runs on the terminal, the window opens again and, with the mouse still, shows
// what it showed before File was clicked.
TEST_F(GraphWindowE2e, DosShellRunsTheLineOnTheTerminalAndTheScreenComesBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  // A configuration line keeps one word: the command line is a script.
  // Every file the test makes names its scratch directory, whatever the current one.
  dir.Write("shell-line", "echo ran >" + ShellQuote(dir.File("marker")) + "\n");
  RunShell("chmod +x " + ShellQuote(dir.File("shell-line")));
  dir.Write("kestran2.cfg", dir.Read("kestran2.cfg") + "DOSShell ./shell-line\r\n");
  TmuxSession terminal;
  std::string command = "cd " + ShellQuote(dir.path) + " && env -u KESTRAN_DISPLAY " +
                        server.DisplaySetting() + " ASAN_OPTIONS=detect_leaks=0 " + ShellQuote(KESTRAN_BINARY) +
                        " GRAPH; echo $? >status.txt";
  ASSERT_TRUE(terminal.Start(command));
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << terminal.Capture();
  // The mouse where the row will be; the screen with the cursor there.
  ASSERT_EQ(server.Tool("xdotool mousemove 60 24", dir), 0);
  ASSERT_TRUE(WaitForScreen([&] { return !ShowsWallpaperAt(61, 26); })) << "the cursor at (60, 24)";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen));
  std::vector<uint32_t> before = screen.pixels;
  ASSERT_EQ(Click(18, 8), 0);  // File
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(0, 16) == 0xFFFFFFu; })) << "the File menu";
  KeepScreen("graph-file-menu.png");
  ASSERT_EQ(Click(60, 24), 0);  // Dos Shell
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return dir.Exists("marker"); }, 50)) << terminal.Capture();
  EXPECT_EQ(dir.Read("marker"), "ran\n");
  EXPECT_TRUE(WaitForScreen([&] { return screen.pixels == before; }))
      << "the screen as before the menu, after the window opened again";
  KeepScreen("graph-after-shell.png");
  server.Tool("xdotool key alt+x", dir);
  ASSERT_EQ(terminal.WaitForExit(kPatientMs), 0) << terminal.Capture();
  EXPECT_EQ(dir.Read("status.txt"), "0\n") << terminal.Capture();
}

// Without a DOSShell line, Dos Shell gives an interactive shell on the terminal;
// one that exits with a status other than 0 is logged, and the editor goes on.
TEST_F(GraphWindowE2e, DosShellWithoutALineIsAnInteractiveShell) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession terminal;
  std::string command = "cd " + ShellQuote(dir.path) + " && env -u KESTRAN_DISPLAY SHELL=/bin/sh " +
                        server.DisplaySetting() + " ASAN_OPTIONS=detect_leaks=0 " + ShellQuote(KESTRAN_BINARY) +
                        " GRAPH; echo $? >status.txt";
  ASSERT_TRUE(terminal.Start(command));
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << terminal.Capture();
  ASSERT_EQ(Click(18, 8), 0);  // File
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(0, 16) == 0xFFFFFFu; })) << "the File menu";
  ASSERT_EQ(Click(60, 24), 0);  // Dos Shell
  // Typed once the shell shows its prompt ("$ " or "# " after the last text), so
  // that it reads what is typed.
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] {
    std::string shown = terminal.Capture();
    size_t last = shown.find_last_not_of(" \n");
    return last != std::string::npos && (shown[last] == '#' || shown[last] == '$');
  }, 50)) << terminal.Capture();
  terminal.SendKeys(ShellQuote("echo typed >" + ShellQuote(dir.File("marker")) + "; exit 3"), true);
  terminal.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return dir.Exists("marker"); }, 50)) << terminal.Capture();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << "the window again";
  ASSERT_EQ(Click(148, 8), 0);  // the editor goes on: Help
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(106, 16) == 0xFFFFFFu; })) << "the Help menu";
  server.Tool("xdotool key alt+x", dir);
  ASSERT_EQ(terminal.WaitForExit(kPatientMs), 0) << terminal.Capture();
  EXPECT_EQ(dir.Read("status.txt"), "0\n") << terminal.Capture();
  EXPECT_NE(dir.Read("run.log").find("Dos Shell: /bin/sh ended with status 3"), std::string::npos)
      << dir.Read("run.log");
}

TEST_F(GraphWindowE2e, StartedFromATerminalItLeavesTheTerminalAsItWas) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession terminal;
  std::string command = "cd " + ShellQuote(dir.path) + " && stty -g >before.txt && " +
                        "env -u KESTRAN_DISPLAY " + server.DisplaySetting() + " ASAN_OPTIONS=detect_leaks=0 " +
                        ShellQuote(KESTRAN_BINARY) + " GRAPH; echo $? >status.txt; stty -g >after.txt";
  ASSERT_TRUE(terminal.Start(command));
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << terminal.Capture();
  server.Tool("xdotool key alt+x", dir);
  ASSERT_EQ(terminal.WaitForExit(kPatientMs), 0) << terminal.Capture();
  EXPECT_EQ(dir.Read("status.txt"), "0\n") << terminal.Capture();
  EXPECT_FALSE(dir.Read("before.txt").empty());
  EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
}

}  // namespace
