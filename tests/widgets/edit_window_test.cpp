// An Edit in a real window on a virtual X server (Xvfb): text typed by xdotool at
// a human pace arrives whole through the window's paced key input and the Task's
// frame loop. The window runs in a child role of the test binary, which writes
// the field's text to a file when Alt+X ends the run.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/text_limits.h"
#include "input/keyboard.h"
#include "platform/display.h"
#include "support/child_role.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "support/wait.h"
#include "support/x_server.h"
#include "widgets/edit.h"

namespace {

const char kTyped[] = "The quick brown fox jumps over the lazy dog 0123456789 abcde";
static_assert(sizeof kTyped - 1 == 60);

Edit* windowField = nullptr;
const char* resultPath = "";
std::string fieldText;  // the field's text after the last frame without Alt held

std::string TextOf(Edit* edit) {
  std::string text(edit->HandleMessage(MsgEditLength) + 1, '\0');
  edit->HandleMessage(MsgEditGetText, 0, text.data());
  text.resize(text.size() - 1);
  return text;
}

int WindowCallback(Widget* widget, int event) {
  Task* task = static_cast<Task*>(widget);
  if (event == EvCreated)
    windowField =
        new Edit(task, nullptr, 100, 100, 599, 115, "", kEditEditable | kEditNotify, 1, 0, kShortTextLimit);
  if (event == EvClosing && windowField != nullptr) {
    if (FILE* out = std::fopen(resultPath, "wb")) {
      std::fputs(fieldText.c_str(), out);
      std::fclose(out);
    }
    windowField = nullptr;
  }
  return 0;
}

// The window with one field; it ends at Alt+X, or by itself once the test has
// long given up.
// The x of Alt+X reaches the focused field too, so the text is taken before it.
int RunFieldWindow(const char* path) {
  resultPath = path;
  auto start = std::chrono::steady_clock::now();
  SetFrameHook([start](Task* task, int) {
    if (windowField != nullptr && !KeyState.keyDown[kScanAlt]) fieldText = TextOf(windowField);
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(3 * kPatientMs))
      PostMessage(task, MsgClose);
  });
  TaskFiles files = ShippedTaskFiles();
  int result = RunTask(WindowCallback, files.paper.c_str(), files.font.c_str(), files.cursor.c_str(),
                       files.pak.c_str(), nullptr, 0xB4B4B4);
  SetFrameHook(nullptr);
  return result == 0 ? 0 : 1;
}

const ChildRole kFieldWindow("edit-window", RunFieldWindow);

// Runs the window, types text with xdotool a key every delayMs and checks that the
// field holds it whole once Alt+X has ended the run.
void TypeIntoTheWindow(int delayMs, const std::string& typed) {
  ScratchDir dir;
  RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
  XServer server;
  if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";

  std::string command = "env -u KESTRAN_DISPLAY " + server.DisplaySetting() +
                        " ASAN_OPTIONS=detect_leaks=0 " +  // SDL's libraries keep memory
                        ChildRoleCommand("edit-window", dir.File("typed.txt")) + " >" +
                        ShellQuote(dir.File("run.out")) + " 2>&1 </dev/null";
  ChildProcess window;
  window.pid = fork();
  if (window.pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string id;
  ASSERT_EQ(server.Tool("xdotool search --sync --name '^KESTRAN 2$'", dir, &id), 0) << dir.Read("run.out");
  id = id.substr(0, id.find('\n'));
  std::string geometry;
  ASSERT_EQ(server.Tool("xdotool getwindowgeometry --shell " + id, dir, &geometry), 0);
  int x = std::atoi(geometry.c_str() + geometry.find("X=") + 2);
  int y = std::atoi(geometry.c_str() + geometry.find("Y=") + 2);

  // Once the field shows (the mouse is set up by then), a click focuses it; then
  // the text, a key every 40 ms.
  ScreenPixels screen;
  bool shown = WaitUntil(kPatientMs, [&] {
    return ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.At(x + 300, y + 108) == 0xFFFFFF;
  }, 50);
  ASSERT_TRUE(shown) << dir.Read("run.out");
  ASSERT_EQ(server.Tool("xdotool windowfocus --sync " + id + " mousemove " + std::to_string(x + 110) + " " +
                            std::to_string(y + 108) + " click 1",
                        dir),
            0);
  usleep(300 * 1000);
  ASSERT_EQ(server.Tool("xdotool type --delay " + std::to_string(delayMs) + " '" + typed + "'", dir), 0);
  usleep(500 * 1000);
  bool haveScreen = ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen);
  ASSERT_EQ(server.Tool("xdotool key alt+x", dir), 0);
  EXPECT_EQ(window.Wait(kPatientMs), 0) << dir.Read("run.out");
  EXPECT_EQ(dir.Read("typed.txt"), typed);
  // After a failure the screen as it was before Alt+X is kept to be looked at.
  if (::testing::Test::HasFailure() && haveScreen) {
    std::string path = KeptFilePath("edit_window", ".png");
    WritePngFile(path.c_str(), screen.pixels.data(), screen.width, screen.height);
    std::printf("the window's screen: %s\n", path.c_str());
  }
}

TEST(EditWindow, TextTypedAtAHumanPaceArrivesWhole) {
  if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  TypeIntoTheWindow(40, kTyped);
}

// 120 characters 3 ms apart, far faster than the frames: every one arrives, in order.
TEST(EditWindow, FastTypingArrivesWholeInOrder) {
  if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  TypeIntoTheWindow(3, std::string(kTyped) + kTyped);
}

}  // namespace
