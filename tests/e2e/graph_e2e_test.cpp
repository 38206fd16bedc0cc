// kestran2 GRAPH as a sysop starts it: without a display it says so and fails;
// on the headless display it opens and ends at once; in a real window on a
// virtual X server (Xvfb) it shows the wallpaper, takes every quick click, moves
// its window by the title bar and ends with Alt+X.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "support/run_program.h"
#include "support/tmux_session.h"
#include "support/x_server.h"

namespace {

constexpr int kWaitMs = 20000;

void WriteSite(const ScratchDir& dir) {
  std::string data = KESTRAN_DATA_DIR;
  RunShell("cd " + ShellQuote(data) + " && cp english.lng kestran2.fnt kestran2.cur kestran2.pak " +
           "desktop.bmp " + ShellQuote(dir.path));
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
  EXPECT_NE(log.find("GRAPH: cursor file kestran2.cur gives no shapes; the system pointer is shown\r\n"),
            std::string::npos) << log;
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

class GraphWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    WriteSite(dir);
    RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
    if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
    wallpaper = dir.Read("desktop.bmp");
  }

  void Start() {
    StartKestranOn(server, dir.path, {"GRAPH"}, {"KESTRAN_INPUT_TRACE=" + dir.File("trace.txt")},
                   &program);
  }

  // Polls the screen until the test holds; false after kWaitMs.
  template <typename Test>
  bool WaitForScreen(Test test) {
    for (int waited = 0; waited < kWaitMs; waited += 50) {
      if (ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.width == 800 && test())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool ShowsWallpaperAt(int x, int y) { return screen.At(x, y) == WallpaperPixel(wallpaper, x, y); }

  // The screen as a PNG to look at, in the directory KESTRAN_TEST_SCREENS names.
  void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
    if (keep == nullptr || *keep == 0) return;
    std::string path = std::string(keep) + "/" + name;
    WritePngFile(path.c_str(), screen.pixels.data(), screen.width, screen.height);
  }

  int EndWithAltX() {
    server.Tool("xdotool key alt+x", dir);
    return program.Wait(5000);
  }

  ScratchDir dir;
  XServer server;
  ChildProcess program;
  ScreenPixels screen;
  std::string wallpaper;
};

TEST_F(GraphWindowE2e, ShowsTheWallpaperAndEndsOnAltX) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20) && ShowsWallpaperAt(790, 590); }))
      << dir.Read("run.out");
  // The window in the middle: its white top-left corner and blue title bar.
  EXPECT_EQ(screen.At(200, 150), 0xFFFFFFu);
  EXPECT_EQ(screen.At(350, 160) & 0xFFFF00, 0u) << std::hex << screen.At(350, 160);
  KeepScreen("graph-desktop.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

TEST_F(GraphWindowE2e, EveryQuickClickReachesTheProgram) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(server.Tool("xdotool mousemove 100 500 click --repeat 20 --delay 1 1", dir), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
  std::string trace = dir.Read("trace.txt");
  int presses = 0, releases = 0;
  for (size_t at = trace.find("buttons 1 at 100,500"); at != std::string::npos;
       at = trace.find("buttons 1 at 100,500", at + 1))
    ++presses;
  for (size_t at = trace.find("buttons 0 at 100,500"); at != std::string::npos;
       at = trace.find("buttons 0 at 100,500", at + 1))
    ++releases;
  EXPECT_EQ(presses, 20) << trace;
  EXPECT_EQ(releases, 20) << trace;
}

TEST_F(GraphWindowE2e, TheWindowMovesByItsTitleBar) {
  Start();
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << dir.Read("run.out");
  ASSERT_EQ(server.Tool("xdotool mousemove 400 160 mousedown 1 sleep 0.2 mousemove 450 200 sleep 0.2 "
                        "mousemove 500 250 sleep 0.2 mouseup 1",
                        dir),
            0);
  EXPECT_TRUE(WaitForScreen([&] { return screen.At(300, 240) == 0xFFFFFFu && ShowsWallpaperAt(205, 155); }))
      << "the window's corner at (300, 240), the wallpaper where it was";
  KeepScreen("graph-moved.png");
  EXPECT_EQ(EndWithAltX(), 0) << dir.Read("run.out");
}

TEST_F(GraphWindowE2e, TheWindowResizesByItsCornerWithAnOutlineWhileTheButtonIsHeld) {
  Start();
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

TEST_F(GraphWindowE2e, StartedFromATerminalItLeavesTheTerminalAsItWas) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession terminal;
  std::string command = "cd " + ShellQuote(dir.path) + " && stty -g >before.txt && " +
                        "env -u KESTRAN_DISPLAY " + server.DisplaySetting() + " ASAN_OPTIONS=detect_leaks=0 " +
                        ShellQuote(KESTRAN_BINARY) + " GRAPH; echo $? >status.txt; stty -g >after.txt";
  ASSERT_TRUE(terminal.Start(command));
  ASSERT_TRUE(WaitForScreen([&] { return ShowsWallpaperAt(20, 20); })) << terminal.Capture();
  server.Tool("xdotool key alt+x", dir);
  ASSERT_EQ(terminal.WaitForExit(kWaitMs), 0) << terminal.Capture();
  EXPECT_EQ(dir.Read("status.txt"), "0\n");
  EXPECT_FALSE(dir.Read("before.txt").empty());
  EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
}

}  // namespace
