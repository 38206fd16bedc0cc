// The configuration dialogs in the real program: kestran2 GRAPH in a window on
// a virtual X server, driven by xdotool as a sysop would: Options > Unpackers,
// a new entry named, given a program and an argument chosen from the list, OK,
// Alt+X; and Options > Comment, a rule inserted and its format written in the
// template editor. kestran2.dat then holds what COMPILE makes of the same lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "config/config.h"
#include "config/config_files.h"
#include "platform/display.h"
#include "support/run_program.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace {


const char kSite[] =
    "# The node's configuration, by hand\n"
    "LengFile english.lng\nFontFile kestran2.fnt\nCursorFile kestran2.cur\n"
    "PakFile kestran2.pak\nPaperFile desktop.bmp\nLogFile run.log   # each run appends\n"
    "\n"
    "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nArea files/*.* MAIN\n"
    "\n#[ archivers:\n   the one for ZIP ]\n"
    "Unpack .ZIP .Z?? unzip -o %ARCHIVE\n";

class EditorDialogsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    std::string data = KESTRAN_DATA_DIR;
    RunShell("cd " + ShellQuote(data) + " && cp english.lng kestran2.fnt kestran2.cur kestran2.pak " +
             "desktop.bmp " + ShellQuote(dir.path));
    dir.Write("kestran2.cfg", kSite);
    RunShell("mkdir -p " + ShellQuote(dir.File("fb")));
    if (!server.Start("800x600x24", dir.File("fb"))) GTEST_SKIP() << "Xvfb did not start";
  }

  template <typename Test>
  bool WaitForScreen(Test test) {
    return WaitUntil(kPatientMs, [&] {
      return ReadXwdScreen(dir.File("fb/Xvfb_screen0"), &screen) && screen.width == 800 && test();
    }, 50);
  }
  void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
    if (keep == nullptr || *keep == 0) return;
    std::string path = std::string(keep) + "/" + name;
    WritePngFile(path.c_str(), screen.pixels.data(), screen.width, screen.height);
  }
  // xdotool steps with a pause after each, as a person gives the program time.
  void Do(const std::string& steps) { ASSERT_EQ(server.Tool("xdotool " + steps, dir), 0) << steps; }
  void ClickAt(int x, int y) { Do("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1 sleep 0.3"); }

  // The bytes COMPILE makes of a text configuration.
  static std::string Compiled(const std::string& text) {
    ScratchDir compiled;
    compiled.Write("kestran2.cfg", text);
    EXPECT_EQ(ParseTextConfig(compiled.File("kestran2.cfg").c_str()), 0);
    EXPECT_EQ(WriteBinaryConfig(compiled.File("kestran2.dat").c_str()), 0);
    ResetConfig();
    return compiled.Read("kestran2.dat");
  }

  // The save wrote kestran2.cfg as expected beside kestran2.dat, and COMPILE of
  // it leaves kestran2.dat as the save wrote it.
  void ExpectTextAndCompile(const std::string& expected) {
    std::string saved = dir.Read("kestran2.dat");
    EXPECT_EQ(dir.Read("kestran2.cfg"), expected);
    EXPECT_EQ(dir.Read("kestran2.cfg.bak"), kSite);
    ProgramResult run = RunKestran(dir.path, {"COMPILE"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dir.Read("kestran2.dat"), saved);
  }

  ScratchDir dir;
  XServer server;
  ChildProcess program;
  ScreenPixels screen;
};

// The Unpackers window lies at (200, 216) on the screen; its client area starts
// 4 right of and 20 below that corner.
int X(int client) { return 204 + client; }
int Y(int client) { return 236 + client; }

TEST_F(EditorDialogsE2e, AnUnpackerAddedByMouseAndKeysIsSaved) {
  StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(798, 8) != 0; })) << dir.Read("run.out");
  ClickAt(98, 8);    // Options
  ClickAt(90, 40);   // Unpackers, the second row
  // The dialog's frame: its white top-left edge and the blue title bar.
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(200, 216) == 0xFFFFFFu && (screen.At(300, 226) & 0xFF) > 0x80; }))
      << dir.Read("run.out");
  KeepScreen("unpackers-open.png");
  ClickAt(X(20), Y(167));                      // Add
  ClickAt(X(16), Y(5 + 1 + 16 + 7));           // the new entry, row 1
  Do("key End BackSpace BackSpace BackSpace BackSpace sleep 0.2 type --delay 60 .ARJ");
  ClickAt(X(210), Y(161));                     // Path
  Do("type --delay 60 unarj");
  ClickAt(X(233), Y(18));                      // Insert
  ClickAt(X(185), Y(19));                      // the argument's choices
  ClickAt(X(150), Y(11 + 18 + 1 + 7));         // %ARCHIVE
  ASSERT_TRUE(WaitForScreen([&] { return true; }));
  KeepScreen("unpackers-filled.png");
  ClickAt(X(45), Y(202));                      // OK
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(200, 216) != 0xFFFFFFu; })) << "the dialog closed";
  Do("key alt+x");
  EXPECT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");

  EXPECT_EQ(dir.Read("kestran2.dat"), Compiled(std::string(kSite) + "Unpack .ARJ {} unarj %ARCHIVE\n"))
      << dir.Read("run.log");
  ExpectTextAndCompile(std::string(kSite) + "Unpack .ARJ {} unarj %ARCHIVE\n");
}

TEST_F(EditorDialogsE2e, ARuleWithItsFormatWrittenInTheTemplateEditorIsSaved) {
  StartKestranOn(server, dir.path, {"GRAPH"}, {}, &program);
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(798, 8) != 0; })) << dir.Read("run.out");
  ClickAt(98, 8);   // Options
  ClickAt(90, 72);  // Comment, the fourth row
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(200, 216) == 0xFFFFFFu; })) << dir.Read("run.out");
  ClickAt(X(20), Y(168));           // Ins
  ClickAt(X(16), Y(22 + 1 + 7));    // the new rule
  Do("key End BackSpace BackSpace BackSpace BackSpace sleep 0.2 type --delay 60 .TXT");
  ClickAt(X(116), Y(168));          // Edit
  // The editor at (50, 100), its client area from (54, 120).
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(50, 100) == 0xFFFFFFu; })) << "the template editor";
  ClickAt(54 + 660, 120 + 22 + 1 + 7);  // %ENTER, the first macro
  Do("key Down sleep 0.3");             // %1S
  ClickAt(54 + 687, 120 + 252);         // Insert
  ASSERT_TRUE(WaitForScreen([&] { return true; }));
  KeepScreen("template-editor.png");
  ClickAt(54 + 158, 120 + 353);  // OK of the editor
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(50, 100) != 0xFFFFFFu; })) << "the editor closed";
  KeepScreen("comment-dialog.png");
  ClickAt(X(37), Y(203));  // OK of the dialog
  ASSERT_TRUE(WaitForScreen([&] { return screen.At(200, 216) != 0xFFFFFFu; })) << "the dialog closed";
  Do("key alt+x");
  EXPECT_EQ(program.Wait(kPatientMs), 0) << dir.Read("run.out");
  EXPECT_EQ(dir.Read("kestran2.dat"), Compiled(std::string(kSite) + "Comment .TXT %1S\n")) << dir.Read("run.log");
  ExpectTextAndCompile(std::string(kSite) + "Comment .TXT %1S\n");
}

}  // namespace
