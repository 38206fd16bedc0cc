// The whole editor as a sysop uses it: the editing session of editing_session.h
// on the demo node, once in-process through the real frame loop on the
// headless display and once with the real kestran2 GRAPH under Xvfb driven by
// xdotool. Either way kestran2.cfg must be the expected text, written in place,
// and kestran2.dat what COMPILE makes of the
// configuration written by hand, and the lists Run > Filelist made must be
// those kestran2 SCAN BUILD makes on that configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "support/console_visual.h"
#include "../widgets/key_script.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "core/console/messages.h"
#include "core/app/startup.h"
#include "core/process/start_dir.h"
#include "editing_session.h"
#include "editor/apply_config.h"
#include "editor/editor_screen.h"
#include "platform/display.h"
#include "platform/text_screen.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/wait.h"
#include "support/x_server.h"
#include "widgets/window.h"

namespace {

const char* KeptScreens() {
  const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
  return keep != nullptr && *keep != '\0' ? keep : nullptr;
}

// A list as it compares: the date and time a header shows (dd.mm.yyyy hh:mm)
// differ between two runs.
std::string WithoutClock(const std::string& list) {
  return std::regex_replace(list, std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}"), "DATE TIME");
}

// The node of the demo inside a scratch directory.
constexpr const char* kNode = "build/demo";

// The reference: the same node with the expected configuration, compiled and
// then run as kestran2 SCAN BUILD.
struct Reference {
  ScratchDir dir;
  std::string expectedConfig;
  Reference() {
    std::string node = MakeDemoNode(dir);
    expectedConfig = ExpectedSessionConfig(dir.Read(std::string(kNode) + "/kestran2.cfg"));
    dir.Write(std::string(kNode) + "/kestran2.cfg", expectedConfig);
    RunKestran(node, {"COMPILE"});
    RunKestran(node, {"SCAN", "BUILD"});
  }
  std::string Read(const std::string& name) const { return dir.Read(std::string(kNode) + "/" + name); }
};

// The list soft.zip packs, unpacked.
std::string PackedList(const ScratchDir& dir) {
  std::string node = dir.File(kNode);
  RunShell("unzip -p " + ShellQuote(node + "/lists/soft.zip") + " > " + ShellQuote(node + "/unpacked.txt") +
           " 2>/dev/null");
  return dir.Read(std::string(kNode) + "/unpacked.txt");
}

void ExpectSameResults(const Reference& reference, const ScratchDir& dir) {
  ASSERT_NE(reference.expectedConfig, "") << "the demo configuration changed: the session needs new steps";
  auto read = [&dir](const std::string& name) { return dir.Read(std::string(kNode) + "/" + name); };
  std::string compiled = reference.Read("kestran2.dat");
  ASSERT_FALSE(compiled.empty());
  EXPECT_TRUE(read("kestran2.dat") == compiled)
      << "kestran2.dat differs from what COMPILE makes of the expected configuration";
  std::string list = read("lists/files.txt");
  ASSERT_FALSE(list.empty()) << "Run > Filelist made no files.txt";
  EXPECT_EQ(WithoutClock(list), WithoutClock(reference.Read("lists/files.txt")));
  std::string packed = PackedList(dir);
  ASSERT_FALSE(packed.empty()) << "Run > Filelist made no soft.zip";
  EXPECT_EQ(packed, PackedList(reference.dir));
  // The texts area is now in the software list too, under its first name, and
  // manual.pdf has the description format edited in the session.
  EXPECT_NE(packed.find("[SOFTWARE]\r\nfaq.txt"), std::string::npos) << packed;
  EXPECT_NE(list.find("A document in PDF file"), std::string::npos) << list;
  // kestran2.cfg says the same: written in place, it is the hand-written
  // expected text, and COMPILE of it leaves kestran2.dat as the session saved it.
  EXPECT_EQ(read("kestran2.cfg"), reference.expectedConfig);
  std::string saved = read("kestran2.dat");
  ProgramResult compile = RunKestran(dir.File(kNode), {"COMPILE"});
  EXPECT_EQ(compile.exitCode, 0) << compile.output;
  EXPECT_TRUE(read("kestran2.dat") == saved) << "COMPILE changed the kestran2.dat the session saved";
}

// ---- In-process -------------------------------------------------------------

void ScriptInProcess(const std::vector<SessionStep>& steps) {
  Timeline timeline;
  int lastX = 700, lastY = 550;
  timeline.Move(lastX, lastY).Wait(2);
  for (const SessionStep& step : steps) {
    if (step.x >= 0) {
      timeline.Move(step.x, step.y).Wait(1).Press().Release().Wait(3);
    } else if (!step.keys.empty()) {
      TypeKeys(step.keys);
      timeline.Wait(static_cast<int>(KeyCodes(step.keys).size()) + 3);
    } else if (step.shot != nullptr && KeptScreens() != nullptr) {
      // The pointer out of the picture, then back where it was.
      timeline.Move(799, 599).Wait(2).Save(std::string(KeptScreens()) + "/" + step.shot + ".png");
      timeline.Move(lastX, lastY).Wait(1);
    }
    if (step.x >= 0) lastX = step.x, lastY = step.y;
  }
  timeline.Wait(5);
}

// What a dialog window looked like the first time it was seen in front.
struct WindowLook {
  uint32_t corner = 0, titleBar = 0, face = 0;
};

class EditingSessionInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    oldDir = here;
  }
  void TearDown() override {
    ForgetEditorScreen();
    ConsoleSetInWindow(false);
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    FreeLangTable();
    ResetConfig();  // the records as a fresh process has them
    UseVisual(0);
    startDir[0] = 0;
    ForgetConfigBackup();
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
  }
  std::string oldDir;
  ScopedEnvironment noPause{"KESTRAN_PAUSE_MS", "0"};
};

TEST_F(EditingSessionInProcess, EveryDialogThenFilelistLeavesWhatCompileAndScanBuildMake) {
  Reference reference;
  ScratchDir dir;
  std::string node = MakeDemoNode(dir);
  ASSERT_EQ(chdir(node.c_str()), 0);
  ASSERT_EQ(StartUp(), 0);
  ConsoleSetInWindow(true);
  ScriptInProcess(EditingSession());
  std::map<std::string, WindowLook> looks;
  GuiRun run;
  run.build = [](Task* task) { EditorEvent(task, EvCreated); };
  run.onFrame = [&](Task* task, int) {
    std::vector<Widget*> fronts;
    if (desktopArea != nullptr && desktopArea->childCount > 0) fronts.push_back(desktopArea->children.back());
    if (task->childCount > 0) fronts.push_back(task->children.back());
    for (Widget* front : fronts) {
      auto* window = dynamic_cast<Window*>(front);
      if (window == nullptr || window->title == nullptr || looks.count(window->title) > 0) continue;
      WindowLook& look = looks[window->title];
      look.corner = BackPixel(window->screenLeft, window->screenTop);
      look.titleBar = BackPixel(window->screenLeft + 30, window->screenTop + 10);
      look.face = BackPixel(window->screenLeft + 5, window->screenBottom - 5);
    }
  };
  ASSERT_EQ(RunGui(run), 0);
  ForgetEditorScreen();
  ConsoleSetInWindow(false);
  for (const char* title : {"Main", "Packers", "Unpackers", "Comment", "Edit", "FileList", "Format"}) {
    SCOPED_TRACE(title);
    ASSERT_EQ(looks.count(title), 1u) << "the dialog was never in front";
    EXPECT_EQ(looks[title].corner, Rgb565(255, 255, 255)) << "the frame's white corner";
    EXPECT_EQ(looks[title].face, Rgb565(180, 180, 180)) << "the grey face";
    EXPECT_NE(looks[title].titleBar, looks[title].face) << "the title bar";
  }
  EXPECT_EQ(chdir(oldDir.c_str()), 0);
  ExpectSameResults(reference, dir);
}

// ---- The real binary under Xvfb ----------------------------------------------

// xdotool command lines for the session's keys: one per run of text (type takes
// every word after it) or named key.
std::vector<std::string> XdotoolKeys(const std::string& keys) {
  std::vector<std::string> commands;
  std::string text;
  auto flushText = [&] {
    if (!text.empty()) commands.push_back("xdotool type --delay 60 " + ShellQuote(text));
    text.clear();
  };
  for (size_t i = 0; i < keys.size(); i++) {
    if (keys[i] == '{') {
      size_t end = keys.find('}', i);
      std::string name = keys.substr(i + 1, end - i - 1);
      flushText();
      commands.push_back("xdotool key " + std::string(name == "BS" ? "BackSpace" : name));
      i = end;
    } else {
      text += keys[i];
    }
  }
  flushText();
  return commands;
}

TEST(EditingSessionXvfb, TheRealBinaryDrivenByXdotool) {
  if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  Reference reference;
  ScratchDir dir;
  std::string node = MakeDemoNode(dir);
  RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
  XServer server;
  if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
  ChildProcess program;
  StartKestranOn(server, node, {"GRAPH"}, {}, &program);
  ScreenPixels screen;
  auto screenShows = [&](auto test) {
    return WaitUntil(kPatientMs, [&] {
      return ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.width == 800 && test();
    }, 50);
  };
  // The menu bar is up: its grey face under the titles.
  ASSERT_TRUE(screenShows([&] { return screen.At(300, 8) == 0xB5B6B5u; })) << dir.Read(std::string(kNode) + "/run.out");
  for (const SessionStep& step : EditingSession()) {
    if (step.x >= 0) {
      ASSERT_EQ(server.Tool("xdotool mousemove " + std::to_string(step.x) + " " + std::to_string(step.y) +
                                " sleep 0.1 click 1 sleep 0.4",
                            dir),
                0);
    } else if (!step.keys.empty()) {
      for (const std::string& command : XdotoolKeys(step.keys)) {
        ASSERT_EQ(server.Tool(command, dir), 0) << command;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    } else if (step.shot != nullptr && KeptScreens() != nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen))
        WritePngFile((std::string(KeptScreens()) + "/xvfb_" + step.shot + ".png").c_str(), screen.pixels.data(),
                     screen.width, screen.height);
    }
  }
  // Run > Filelist has ended (keys typed while it runs are dropped) once the
  // notice that says so is in the log.
  EXPECT_TRUE(WaitUntil(kPatientMs, [&] {
    return dir.Read(std::string(kNode) + "/kestran2.log").find("GRAPH: SCAN and BUILD ended with no failure") !=
           std::string::npos;
  }, 100)) << dir.Read(std::string(kNode) + "/kestran2.log");
  server.Tool("xdotool key alt+x", dir);
  EXPECT_EQ(program.Wait(kPatientMs), 0) << dir.Read(std::string(kNode) + "/run.out");
  ExpectSameResults(reference, dir);
}

}  // namespace
