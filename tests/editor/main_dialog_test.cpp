// The Main dialog through the real frame loop: browsing for a field, the
// Visual and Param controls, OK, Apply and Cancel, and saves that fail.
#include "support/console_visual.h"
#include "editor/main_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "editor/open_dialogs.h"
#include "dialog_fixture.h"

namespace {

using MainDialogTest = EditorDialogTest;

constexpr Point kVisualButton = {343, 412};
// The choices are 16 pixels apart, so NONE, k = 2, is at y 463. They can be clicked only once the
// button has opened the list, which is why the scripts wait a frame in between.
inline Point VisualChoice(int k) { return {320, 431 + 16 * k}; }  // TEXT, VESA, NONE
constexpr Point kParamButton = {633, 250};                        // on the first row
inline Point ParamChoice(int k) { return {560, 269 + 16 * k}; }   // SCAN, BUILD, COMPILE, ...

// Replaces the first place only. from must occur in text: otherwise find gives npos and replace
// throws std::out_of_range.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// Each entry is a control's id, then left, top, right and bottom inside the dialog.
TEST_F(MainDialogTest, ControlsLieAtTheirRectangles) {
  std::vector<ControlRect> controls = {{1, 326, 22, 437, 167}, {11, 93, 185, 147, 200},
                                       {21, 326, 185, 379, 200}, {22, 384, 185, 437, 200},
                                       {23, 70, 220, 106, 235},  {24, 176, 220, 236, 235},
                                       {25, 306, 220, 374, 235}};
  // Nine rows, 20 pixels apart: the fields have ids 2 to 10 and the buttons beside them 12 to 20.
  // Row 8, for example, gives id 10 at top 165 and id 20 next to it.
  for (int k = 0; k < 9; k++) {
    controls.push_back({2 + k, 93, 5 + 20 * k, 258, 20 + 20 * k});
    controls.push_back({12 + k, 260, 5 + 20 * k, 313, 20 + 20 * k});
  }
  // Filled in beforehand, so the test fails if the dialog never appears and the list is never
  // replaced.
  std::vector<std::string> misplaced = {"never shown"};
  std::vector<std::string> params;
  GuiRun run;
  run.build = [&](Task* task) { OpenMainDialog(task); };
  run.onFrame = [&](Task* task, int) {
    if (Window* main = FindWindow(task, "Main")) {
      misplaced = Misplaced(main, {0, 200, 200, 651, 465}, controls);
      params = ListItems(main, 1);
    }
  };
  // The timeline is filled before RunGui and played during the run; this gives the dialog a few
  // frames to be looked at.
  Timeline().Wait(3);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(misplaced, std::vector<std::string>{});
  EXPECT_EQ(params, (std::vector<std::string>{"SCAN", "BUILD"}));
}

TEST_F(MainDialogTest, BrowsingForLogFileThroughTwoDirectoriesStoresItsPath) {
  dir.Write("one/two/file.log", "x");
  dir.Write("one/two/b.txt", "x");
  std::string shown;  // the LogFile field once the browse dialog has gone
  bool browseSeen = false;
  GuiRun run;
  run.build = [&](Task* task) { ASSERT_NE(OpenMainDialog(task), nullptr); };
  run.onFrame = [&](Task* task, int) {
    Window* main = FindWindow(task, "Main");
    browseSeen = browseSeen || FindWindow(task, "Browse") != nullptr;
    // Reads the field only after Browse has been seen and has closed again, so shown stays empty
    // if Browse never opened.
    if (main != nullptr && browseSeen && FindWindow(task, "Browse") == nullptr)
      shown = EditText(main, 2 + kLogFileRow);
  };
  Timeline().Wait(2);
  Click(MainBrowseButton(kLogFileRow)).Wait(2);
  // Row 0 leads up to the parent, so the first real directory is row 1.
  DoubleClick(DirectoryRow(1)).Wait(1);  // one
  DoubleClick(DirectoryRow(1)).Wait(1);  // two
  Click(FileRow(1)).Wait(1);             // file.log, after b.txt
  // The two frames let onFrame see Main without Browse before the next click closes Main as well.
  Click(kBrowseOk).Wait(2);
  Click(kMainOk).Wait(2);
  ASSERT_EQ(RunGui(run), 0);

  std::string path = "one/two/file.log";  // relative to the start directory
  EXPECT_EQ(shown, path);
  EXPECT_STREQ(Config.logFile, path.c_str());
  EXPECT_FALSE(MainDialogOpen());
  // The whole file is compared, so a change to anything but LogFile would show too.
  EXPECT_EQ(dir.Read("kestran2.dat"), Compiled(Replace(kConfig, "old.log", path)));
  EXPECT_TRUE(dir.Exists("kestran2.dat.bak"));
}

// Every case but the last ends with Apply, which stores and leaves the dialog open; the last one
// cancels and must leave the file alone.
TEST_F(MainDialogTest, VisualChoicesAndParamWordsRoundTrip) {
  struct Case {
    const char* name;
    const char* config;
    std::function<void()> script;
    bool cancel;
    // "" and "Param\n" are different results: deleting both words keeps an empty Param line, while
    // Delete without a Param line does not create one.
    const char* params;  // the Param line expected, "" for none
    const char* visual;
    int visualMode;
  };
  const Case cases[] = {
      {"NONE chosen", kConfig, [] { Click(kVisualButton).Wait(1); Click(VisualChoice(2)); }, false,
       "Param SCAN BUILD\n", "NONE", -1},
      {"VESA chosen", kConfig, [] { Click(kVisualButton).Wait(1); Click(VisualChoice(1)); }, false,
       "Param SCAN BUILD\n", "VESA", 1},
      {"a word replaced from the choices", kConfig,
       [] { Click(kParamButton).Wait(1); Click(ParamChoice(2)); }, false, "Param COMPILE BUILD\n", "TEXT", 0},
      // GRAPH runs only alone: with other words a plain run would show the usage.
      {"Insert before the current word is refused", kConfig, [] { Click(kMainInsert); }, false,
       "Param SCAN BUILD\n", "TEXT", 0},
      {"Delete both words keeps the Param line", kConfig,
       [] { Click(kMainDelete); Click(ParamRow(0)); Click(kMainDelete); Click(kMainDelete); }, false,
       "Param\n", "TEXT", 0},
      {"Insert without a Param line", "LogFile old.log\nVisual TEXT\n", [] { Click(kMainInsert); }, false,
       "Param GRAPH\n", "TEXT", 0},
      {"Delete without words", "LogFile old.log\nVisual TEXT\n", [] { Click(kMainDelete); }, false, "",
       "TEXT", 0},
      {"Insert twice, then Cancel", kConfig, [] { Click(kMainInsert); Click(kMainInsert); }, true,
       "Param SCAN BUILD\n", "TEXT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.config);
    // Read after Load, so it is this case's own compiled file.
    std::string original = dir.Read("kestran2.dat");
    GuiRun run;
    run.build = [&](Task* task) { OpenMainDialog(task); };
    Timeline().Wait(2);
    c.script();
    Timeline().Wait(1);
    Click(c.cancel ? kMainCancel : kMainApply).Wait(1);
    ASSERT_EQ(RunGui(run), 0);
    if (c.cancel) {
      EXPECT_EQ(dir.Read("kestran2.dat"), original);
    } else {
      // Only kConfig has an AreaInfo line, so the two cases with a shorter configuration must not
      // get one. The pointers are not compared: the std::string makes it a comparison of the text.
      std::string expected = std::string("LogFile old.log\n") + (std::string(c.config) == kConfig ? "AreaInfo areas.dat\n" : "") +
                             "Visual " + c.visual + "\n" + c.params;
      EXPECT_EQ(dir.Read("kestran2.dat"), Compiled(expected));
    }
    // Holds for Cancel too, where TEXT is simply what was loaded.
    EXPECT_STREQ(Config.visual, c.visual);
    if (!c.cancel) {
      EXPECT_EQ(Config.visualMode, c.visualMode);
    }
    // -1 is the mode the NONE case ends with; setting it keeps a mode such as VESA's 1 from
    // carrying over into the next case.
    UseVisual(-1);
    EXPECT_FALSE(MainDialogOpen());  // Alt+X ended the run
  }
}

// Key scripts on the Main dialog, with what OK stored (nothing for Esc).
TEST_F(MainDialogTest, KeyScriptsAndWhatTheyStore) {
  // Row 0 starts at y 5 and each row is 20 lower. A click behind the text puts the caret at its
  // end, so typing x turns old.log into old.logx.
  auto field = [](int row) { return MainControl(240, 5 + 20 * row); };  // after the field's text
  // Longer than the 255 characters the field takes, so the paste has to be cut.
  const std::string longWord(300, 'a');
  struct Case {
    const char* what;
    std::function<void()> script;
    std::string clipboard;  // UTF-8, on the clipboard before the run
    const char* stored;     // the configuration OK stored, null when nothing is
  };
  // The first 255 of the 300 pasted characters. The string must live as long as cases, which keeps
  // only a pointer to its text.
  const std::string dosShell = std::string(kConfig) + "DOSShell " + std::string(255, 'a') + "\n";
  const Case cases[] = {
      {"Enter presses OK", [&] { Click(field(kLogFileRow)); Type("x{Enter}"); }, "",
       "AreaInfo areas.dat\nLogFile old.logx\nVisual TEXT\nParam SCAN BUILD\n"},
      {"Esc cancels", [&] { Click(field(kLogFileRow)); Type("x{Esc}"); }, "", nullptr},
      {"Esc closes the open Visual list only; Enter then stores",
       [] { Click(kVisualButton).Wait(1); Type("{Esc}{Enter}"); }, "", kConfig},
      {"Esc on the open list, then Esc on the dialog", [] { Click(kVisualButton).Wait(1); Type("{Esc}{Esc}"); }, "",
       nullptr},
      {"Tab goes on in reading order: Browse, then PaperFile",
       [&] { Click(field(kLogFileRow)); Type("{Tab}{Tab}p.bmp{Enter}"); }, "",
       "AreaInfo areas.dat\nLogFile old.log\nVisual TEXT\nParam SCAN BUILD\nPaperFile p.bmp\n"},
      {"Ctrl+K types nothing", [&] { Click(field(kLogFileRow)); Type("{Ctrl+k}{Enter}"); }, "", kConfig},
      {"a paste over the field's capacity stores what fits", [&] { Click(field(3)); Type("{Ctrl+v}{Enter}"); },
       longWord, dosShell.c_str()},
      {"PgDn, then F4, Down and Enter choose a Param word from the keyboard",
       [] { Click(ParamRow(0)); Type("{PgDn}{F4}{Down}{Enter}{Enter}"); }, "",
       "AreaInfo areas.dat\nLogFile old.log\nVisual TEXT\nParam SCAN SCAN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kConfig);
    std::string original = dir.Read("kestran2.dat");
    // Set anew on every frame, so after the run it tells whether Main was gone on the last one.
    bool closedByKeys = false;
    GuiRun run;
    run.build = [&](Task* task) {
      // Done before the dialog opens, so that Ctrl+V in the script finds this text.
      DisplaySetClipboardUtf8(c.clipboard);
      new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, 0);  // the run goes on after the dialog
      OpenMainDialog(task);
    };
    run.onFrame = [&](Task* task, int) { closedByKeys = FindWindow(task, "Main") == nullptr; };
    Timeline().Wait(2);
    c.script();
    Timeline().Wait(2);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_TRUE(closedByKeys);
    // After Esc the file must be byte for byte what Load wrote; after Enter it must equal the
    // compiled form of the expected text.
    EXPECT_EQ(dir.Read("kestran2.dat"), c.stored != nullptr ? Compiled(c.stored) : original);
  }
}

TEST_F(MainDialogTest, OptionsMainOpensOneDialogRegisteredWhileOpen) {
  int opened = 0, registered = 0;
  GuiRun run;
  run.build = [&](Task* task) {
    opened += OpenMainDialog(task) != nullptr;
    // The first dialog is still open, so this call returns null and opened stays at 1.
    opened += OpenMainDialog(task) != nullptr;
  };
  // Keeps the count of the last frame, when the dialog is still open; after the run the count has
  // to be back to 0.
  run.onFrame = [&](Task*, int) { registered = OpenDialogCount(); };
  Timeline().Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(registered, 1);
  EXPECT_FALSE(MainDialogOpen());
  EXPECT_EQ(OpenDialogCount(), 0);
}

// Each case makes the save fail in its own way. Then Main must still be open with a Notice beside
// it, the reason must be in the log, and both Config and the file must be as before.
TEST_F(MainDialogTest, AFailedSaveShowsANoticeAndKeepsTheDialog) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> script;
    const char* logged;
  };
  const Case cases[] = {
      {"kestran2.dat.new is a directory", [this] { mkdir(dir.File("kestran2.dat.new").c_str(), 0755); },
       [] { Click(kVisualButton).Wait(1); Click(VisualChoice(2)); Click(kMainOk); },
       "kestran2.dat is not saved: Is a directory"},
      {"kestran2.dat is a directory",
       [this] {
         // mkdir fails while a file of that name exists, so the file goes first.
         unlink(dir.File("kestran2.dat").c_str());
         mkdir(dir.File("kestran2.dat").c_str(), 0755);
       },
       [] { Click(kVisualButton).Wait(1); Click(VisualChoice(2)); Click(kMainApply); },
       "kestran2.dat is not saved: Is a directory"},
      {"a TempPath that holds files", [this] { dir.Write("downloads/keep.zip", "z"); },
       [] {
         Click(MainBrowseButton(kTempPathRow)).Wait(1);
         // A single click selects the directory for OK; a double click would go into it.
         Click(DirectoryRow(1)).Wait(1);  // downloads
         Click(kBrowseOk).Wait(1);
         Click(kMainOk);
       },
       "holds files, and SCAN empties TempPath"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetConfigBackup();
    c.prepare();
    // Both are taken after prepare, so what prepare changed does not count as a change made by the
    // dialog.
    std::string before = DumpConfig();
    std::string original = dir.Read("kestran2.dat");
    bool mainOpen = false, noticeOpen = false;
    uint32_t titlePixel = 0;
    OpenLog();
    GuiRun run;
    run.build = [&](Task* task) { OpenMainDialog(task); };
    run.onFrame = [&](Task* task, int) {
      // Both flags are overwritten on every frame and so describe the last one.
      mainOpen = FindWindow(task, "Main") != nullptr;
      Window* notice = FindWindow(task, "Notice");
      noticeOpen = notice != nullptr;
      if (notice != nullptr) titlePixel = ShownPixel(notice->screenLeft + 8, notice->screenTop + 10);
    };
    Timeline().Wait(2);
    c.script();
    Timeline().Wait(2);
    ASSERT_EQ(RunGui(run), 0);
    std::string log = LogText();
    EXPECT_TRUE(mainOpen);
    EXPECT_TRUE(noticeOpen);
    // The lowest byte is blue and the bits from 16 up are red: blue must exceed red by more than
    // 64, so with red at 0 it has to be at least 65.
    EXPECT_GT(titlePixel & 0xFF, (titlePixel >> 16) + 64) << std::hex << titlePixel;  // the blue title bar
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The choice made in the dialog must not stay in Config when it could not be saved.
    EXPECT_EQ(DumpConfig(), before);
    EXPECT_EQ(dir.Read("kestran2.dat"), original);
    rmdir(dir.File("kestran2.dat.new").c_str());
    // rmdir removes directories only, so it fails on the ordinary file and succeeds just after the
    // case that put a directory there. Then the configuration has to be written again for the next
    // case.
    if (rmdir(dir.File("kestran2.dat").c_str()) == 0) Load(kConfig);
  }
}

TEST_F(MainDialogTest, APathLongerThanItsFieldIsRefusedWhole) {
  // A start directory of 299 characters: with its "/" the path is 300 long.
  std::string deep = dir.path;
  while (deep.size() < 299) deep += "/" + std::string(std::min<size_t>(60, 299 - deep.size() - 1), 'd');
  // Fails if the test directory's own path is already longer than 299, when the loop above adds
  // nothing.
  ASSERT_EQ(deep.size(), 299u);
  std::filesystem::create_directories(deep);
  // A sibling of the same length, outside the start directory, so the path
  // comes back whole rather than relative.
  std::string sibling = deep.substr(0, deep.rfind('/') + 1);
  // The same length as the start directory but made of e instead of d, so it is listed right after
  // it.
  sibling += std::string(deep.size() - sibling.size(), 'e');
  std::filesystem::create_directories(sibling);
  // Browse opens in this directory and gives paths below it as relative ones.
  StringCopy(startDir, deep.c_str());
  std::string field;
  bool noticeOpen = false;
  OpenLog();
  GuiRun run;
  run.build = [&](Task* task) { OpenMainDialog(task); };
  run.onFrame = [&](Task* task, int) {
    // Read on every frame, so the value left is the field's text after the refusal.
    if (Window* main = FindWindow(task, "Main")) field = EditText(main, 2 + kLogFileRow);
    noticeOpen = FindWindow(task, "Notice") != nullptr;
  };
  Timeline().Wait(2);
  Click(MainBrowseButton(kLogFileRow)).Wait(1);
  DoubleClick(DirectoryRow(0)).Wait(1);  // up
  // Row 0 is the parent, row 1 the start directory, row 2 the sibling. One click selects it
  // without going in.
  Click(DirectoryRow(2)).Wait(1);        // the sibling, after the start directory
  Click(kBrowseOk).Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  // The old name is still there: the path of 300 characters is not cut down to the 255 that would
  // fit.
  EXPECT_EQ(field, "old.log");
  EXPECT_TRUE(noticeOpen);
  EXPECT_NE(LogText().find("LogFile is not changed: the path " + sibling + "/ is longer than the 255 bytes"),
            std::string::npos);
  EXPECT_STREQ(Config.logFile, "old.log");
}

}  // namespace
