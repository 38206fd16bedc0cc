// kestran2 SCAN and BUILD with Visual VESA in a real window on a virtual X server
// (Xvfb): the window's screen is read from the server's frame buffer file and its
// console rows compared with the same rows drawn by the headless display; keys
// typed into the window by xdotool describe a new file and answer the Esc
// question; SIGTERM ends a run that no terminal watches.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "platform/display.h"
#include "support/large_database.h"
#include "support/run_program.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace {

constexpr int kConsoleWidth = 640, kConsoleHeight = 400, kRowHeight = 16;

// Text of one console row: cells from a column on, in one attribute.
struct Cells {
  int column;
  std::string text;
  int attribute;
};

// The row as the console draws it (one DrawText per cell, 640 x 16 pixels), on
// the headless display with the shipped font.
std::vector<uint32_t> RenderRow(const std::vector<Cells>& cells) {
  std::vector<uint32_t> row;
  const char* saved = std::getenv("KESTRAN_DISPLAY");
  std::string savedBackend = saved ? saved : "";
  setenv("KESTRAN_DISPLAY", "headless", 1);
  std::string font = std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt";
  if (LoadFont(font.c_str()) == 0 && InitGraphics(kModeConsole) == 0) {
    FillRect(0, 0, kConsoleWidth - 1, kConsoleHeight - 1, 0);
    char one[2] = {0, 0};
    for (const Cells& run : cells)
      for (size_t i = 0; i < run.text.size(); ++i) {
        one[0] = run.text[i];
        DrawText(8 * (run.column + static_cast<int>(i)), 0, one, TextColorTable[run.attribute], 1, 1, 1);
      }
    PresentFrame();
    int width = 0, height = 0;
    const uint32_t* frame = DisplayFramePixels(&width, &height);
    if (frame != nullptr && width == kConsoleWidth) row.assign(frame, frame + kConsoleWidth * kRowHeight);
    CloseGraphics();
  }
  ReleaseFont();
  if (savedBackend.empty()) unsetenv("KESTRAN_DISPLAY");
  else setenv("KESTRAN_DISPLAY", savedBackend.c_str(), 1);
  return row;
}

// The console row (0-24) of the window at (left, top) that shows exactly these
// pixels, -1 when none does.
int FindRow(const ScreenPixels& screen, int left, int top, const std::vector<uint32_t>& row) {
  if (row.empty() || left < 0 || top < 0 || left + kConsoleWidth > screen.width ||
      top + kConsoleHeight > screen.height)
    return -1;
  for (int v = 0; v < kConsoleHeight / kRowHeight; ++v) {
    bool same = true;
    for (int y = 0; y < kRowHeight && same; ++y)
      for (int x = 0; x < kConsoleWidth && same; ++x)
        same = screen.At(left + x, top + v * kRowHeight + y) == row[y * kConsoleWidth + x];
    if (same) return v;
  }
  return -1;
}

std::string BannerTitle() { return std::string("KESTRAN 2.0") + std::string(43, ' '); }

class VesaConsoleE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " +
             ShellQuote(std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt") + " " + ShellQuote(dir.path));
    // The first area's file has no description (it is typed); the second area
    // starts with a check of Esc.
    dir.Write("kestran2.cfg",
              "LengFile english.lng\r\nFontFile kestran2.fnt\r\nLogFile run.log\r\nVisual VESA\r\n"
              "AreaInfo areas.dat\r\nAreaTemp areas.tmp\r\nTempPath tmp\r\n"
              "Unpack .ZIP .Z?? unzip -o -qq %ARCHIVE %FILE\r\n"
              "Area files/*.* MAIN\r\nArea more/*.* MORE\r\nComment ARCH %1S\r\n");
    dir.Write("files/readme.txt", "read me");
    dir.Write("pack/file_id.diz", "A useful tool");
    ASSERT_EQ(RunShell("mkdir -p " + ShellQuote(dir.File("more")) + " " + ShellQuote(dir.File("tmp")) +
                       " && cd " + ShellQuote(dir.File("pack")) + " && zip -q ../more/tool.zip file_id.diz"),
              0);
    RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
    if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
  }

  // Waits for the program's window; its id in *window, its place in windowX, windowY.
  void FindWindow(std::string* window) {
    ASSERT_EQ(server.Tool("xdotool search --sync --name '^KESTRAN 2$'", dir, window), 0)
        << dir.Read("run.out");
    *window = window->substr(0, window->find('\n'));
    std::string geometry;
    ASSERT_EQ(server.Tool("xdotool getwindowgeometry --shell " + *window, dir, &geometry), 0);
    windowX = std::atoi(geometry.c_str() + geometry.find("X=") + 2);
    windowY = std::atoi(geometry.c_str() + geometry.find("Y=") + 2);
    EXPECT_NE(geometry.find("WIDTH=640"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=400"), std::string::npos) << geometry;
  }

  // Polls the server's screen until the row shows in the window; false when it never does.
  bool WaitForRow(const std::vector<uint32_t>& row, ScreenPixels* screen, int* found) {
    return WaitUntil(kPatientMs, [&] {
      if (!ReadXwdScreen(dir.File("fb/Xvfb_screen0"), screen)) return false;
      lastScreen = *screen;
      *found = FindRow(*screen, windowX, windowY, row);
      return *found >= 0;
    }, 50);
  }

  // After a failure the last screen read is kept as a PNG file to look at.
  void TearDown() override {
    if (!HasFailure() || lastScreen.pixels.empty()) return;
    std::string path = KeptFilePath("vesa_console_e2e", ".png");
    WritePngFile(path.c_str(), lastScreen.pixels.data(), lastScreen.width, lastScreen.height);
    std::printf("the window's last screen: %s\n", path.c_str());
  }

  ScratchDir dir;
  XServer server;
  int windowX = 0, windowY = 0;
  ScreenPixels lastScreen;
};

TEST_F(VesaConsoleE2e, ScanShowsTheConsoleInTheWindowAndTakesItsKeys) {
  std::vector<uint32_t> banner = RenderRow({{0, BannerTitle(), 15}, {54, "File lists for your BBS", 11}});
  std::vector<uint32_t> prompt = RenderRow({{0, "Description: ", 1}});
  std::vector<uint32_t> typed = RenderRow({{0, "Description: Hi", 1}});
  std::vector<uint32_t> question = RenderRow({{0, "Stop scanning? (Y/N)", 1}});
  ASSERT_FALSE(banner.empty());

  ChildProcess scan;
  StartKestranOn(server, dir.path, {"SCAN"}, {}, &scan);
  std::string window;
  ASSERT_NO_FATAL_FAILURE(FindWindow(&window));

  // SCAN waits for readme.txt's description: banner on row 0, the prompt below.
  ScreenPixels screen;
  int row = -1;
  ASSERT_TRUE(WaitForRow(prompt, &screen, &row)) << dir.Read("run.out");
  EXPECT_EQ(FindRow(screen, windowX, windowY, banner), 0);
  EXPECT_GT(row, 3);

  // Typed into the window: Shift+h, i, then Esc (it types nothing) and Enter.
  ASSERT_EQ(server.Tool("xdotool windowfocus --sync " + window, dir), 0);
  ASSERT_EQ(server.Tool("xdotool type --delay 40 Hi", dir), 0);
  int typedRow = -1;
  ASSERT_TRUE(WaitForRow(typed, &screen, &typedRow));
  EXPECT_EQ(typedRow, row);
  ASSERT_EQ(server.Tool("xdotool key --delay 40 Escape Return", dir), 0);

  // The Esc is asked about when the next area starts; Y stops SCAN.
  int questionRow = -1;
  ASSERT_TRUE(WaitForRow(question, &screen, &questionRow)) << dir.Read("run.out");
  EXPECT_EQ(FindRow(screen, windowX, windowY, banner), 0);
  ASSERT_EQ(server.Tool("xdotool key y", dir), 0);

  EXPECT_EQ(scan.Wait(kPatientMs), 0) << dir.Read("run.out");
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("Stop scanning? (Y/N)"), std::string::npos) << log;
  EXPECT_NE(log.find("MORE: scan stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find("MORE: done"), std::string::npos) << log;
}

// BUILD of an area of 100,000 files into a list whose working file is a FIFO
// that the test reads: BUILD stands still, inside the area, until the test
// drains it, so keys and signals are sure to come while the area is written.
class VesaBuildE2e : public VesaConsoleE2e {
 protected:
  void SetUp() override {
    VesaConsoleE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dir.Write("files.dat", LargeDatabase(100000));
    dir.Write("kestran2.cfg",
              "LengFile english.lng\r\nFontFile kestran2.fnt\r\nLogFile run.log\r\nVisual VESA\r\n"
              "AreaInfo files.dat\r\nAreaTemp files.tmp\r\nTempPath tmp\r\nArea big/*.* BIG\r\n"
              "FileList NONE work.txt list.txt ALL L\r\nCntArea L {%LFILE%ENTER}\r\n");
    dir.Write("list.txt", "OLD LIST\r\n");
    ASSERT_EQ(mkfifo(dir.File("work.txt").c_str(), 0644), 0);
    fifo = open(dir.File("work.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
  }
  void TearDown() override {
    StopDraining();
    if (fifo >= 0) close(fifo);
    VesaConsoleE2e::TearDown();
  }
  // Starts BUILD and waits until it writes the area, held by the full FIFO.
  void StartBuild(ChildProcess* build) {
    StartKestranOn(server, dir.path, {"BUILD"}, {}, build);
    ASSERT_NO_FATAL_FAILURE(FindWindow(&window));
    std::vector<uint32_t> area = RenderRow({{0, "work.txt: area BIG", 15}});
    ScreenPixels screen;
    int row = -1;
    ASSERT_TRUE(WaitForRow(area, &screen, &row)) << dir.Read("run.out");
  }
  // From now on the list is read as fast as BUILD writes it.
  void Drain() {
    draining = true;
    drainer = std::thread([this] {
      char chunk[65536];
      while (draining) {
        pollfd wait{fifo, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) continue;
        if (read(fifo, chunk, sizeof chunk) == 0) break;  // BUILD has closed it
      }
    });
  }
  void StopDraining() {
    draining = false;
    if (drainer.joinable()) drainer.join();
  }
  int fifo = -1;
  std::string window;
  std::atomic<bool> draining{false};
  std::thread drainer;
};

// Esc in the window while BUILD writes one large area brings the question; Y stops
// the build and the old list stays.
TEST_F(VesaBuildE2e, EscInsideALargeAreaBringsTheQuestion) {
  std::vector<uint32_t> question = RenderRow({{0, "Stop building? (Y/N)", 1}});
  ChildProcess build;
  ASSERT_NO_FATAL_FAILURE(StartBuild(&build));
  ASSERT_EQ(server.Tool("xdotool windowfocus --sync " + window, dir), 0);
  ASSERT_EQ(server.Tool("xdotool key Escape", dir), 0);
  Drain();
  ScreenPixels screen;
  int row = -1;
  ASSERT_TRUE(WaitForRow(question, &screen, &row)) << dir.Read("run.log");
  ASSERT_EQ(server.Tool("xdotool key y", dir), 0);
  EXPECT_EQ(build.Wait(kPatientMs), 0) << dir.Read("run.out");
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("work.txt: build stopped"), std::string::npos) << log;
  EXPECT_EQ(dir.Read("list.txt"), "OLD LIST\r\n");
  EXPECT_FALSE(dir.Exists("work.txt"));
}

// SIGTERM ends a run in the window: the list being written is removed, the old
// list stays, the log says why, and the process ends by the signal.
TEST_F(VesaBuildE2e, SigtermEndsTheRunAndKeepsTheOldList) {
  ChildProcess build;
  ASSERT_NO_FATAL_FAILURE(StartBuild(&build));
  ASSERT_EQ(kill(build.pid, SIGTERM), 0);
  EXPECT_EQ(build.Wait(kPatientMs), 128 + SIGTERM) << dir.Read("run.out");
  EXPECT_EQ(dir.Read("list.txt"), "OLD LIST\r\n");
  EXPECT_FALSE(dir.Exists("work.txt"));
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("Ended by SIGTERM"), std::string::npos) << log;
}

}  // namespace
