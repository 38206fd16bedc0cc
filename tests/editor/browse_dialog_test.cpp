// The Browse dialog through the real frame loop: navigation, the view of
// places, and directories that are not what they seem.
#include "editor/browse_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "dialog_fixture.h"
#include "support/golden_image.h"
#include "input/mouse.h"
#include "platform/host.h"

namespace {

using BrowseDialogTest = EditorDialogTest;

constexpr int kDirectories = 1, kFiles = 2;

struct Seen {
  std::vector<std::string> directories, files;
};

// Opens the Browse dialog on the Task, runs the timeline and keeps what its
// lists showed in the last frame it was open.
Seen RunBrowse(std::function<void(Task*, int)> eachFrame = nullptr) {
  Seen seen;
  GuiRun run;
  run.build = [](Task* task) { OpenBrowseDialog(task); };
  run.onFrame = [&](Task* task, int frame) {
    if (eachFrame) eachFrame(task, frame);
    Window* browse = FindWindow(task, "Browse");
    if (browse == nullptr) return;
    seen.directories = ListItems(browse, kDirectories);
    seen.files = ListItems(browse, kFiles);
  };
  EXPECT_EQ(RunGui(run), 0);
  return seen;
}

std::string Home() {
  char home[kMaxHostPath];
  return HomeDirectory(home, sizeof home) > 0 ? home : "";
}

TEST_F(BrowseDialogTest, ControlsLieAtTheirRectangles) {
  std::vector<std::string> misplaced = {"never shown"};
  GuiRun run;
  run.build = [](Task* task) { OpenBrowseDialog(task); };
  run.onFrame = [&](Task* task, int) {
    if (Window* browse = FindWindow(task, "Browse"))
      misplaced = Misplaced(browse, {0, 187, 100, 613, 369},
                            {{1, 6, 5, 200, 198},
                             {2, 212, 13, 406, 190},
                             {3, 50, 204, 339, 219},
                             {4, 50, 224, 339, 239},
                             {5, 344, 204, 412, 219},
                             {6, 344, 224, 412, 239}});
  };
  Timeline().Wait(3);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(misplaced, std::vector<std::string>{});
}

TEST_F(BrowseDialogTest, Navigation) {
  dir.Write("one/two/file.log", "x");
  dir.Write("one/other.txt", "x");
  const std::string root = dir.path;
  struct Case {
    const char* name;
    std::string start;
    std::function<void()> script;  // before OK or Cancel
    bool ok;
    std::string result;
    std::vector<std::string> directories;  // what the list showed last
    std::vector<std::string> files;
  };
  std::vector<std::string> places = {"/"};
  if (!Home().empty() && Home() != "/") places.push_back(Home());
  const Case cases[] = {
      // Paths inside the start directory come back relative to it.
      {"OK without a selection", root, [] {}, true, "./", {"...", "one"}, {"kestran2.cfg", "kestran2.dat"}},
      {"a subdirectory clicked once shows its files", root, [] { Click(DirectoryRow(1)); }, true,
       "one/", {"...", "one"}, {"other.txt"}},
      {"two levels down and a file", root,
       [] {
         DoubleClick(DirectoryRow(1));
         DoubleClick(DirectoryRow(1));
         Click(FileRow(0));
       },
       true, "one/two/file.log", {"..."}, {"file.log"}},
      {"up from a subdirectory", root + "/one/two", [] { DoubleClick(DirectoryRow(0)); }, true,
       root + "/one/", {"...", "two"}, {"other.txt"}},
      {"up from the root shows the places", "/", [] { DoubleClick(DirectoryRow(0)); }, true, "/", places, {}},
      {"Cancel", root, [] { DoubleClick(DirectoryRow(1)); }, false, "", {"...", "two"}, {"other.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringCopy(startDir, c.start.c_str());
    browseResult = "stale";
    Timeline().Wait(2);
    c.script();
    Timeline().Wait(1);
    Seen seen = RunBrowse([&](Task*, int) {});
    // The lists as they were before OK; OK and Cancel come in a run of their own
    // would lose them, so the last frame with the dialog open is compared.
    EXPECT_EQ(seen.directories, c.directories);
    if (c.start != "/") {
      EXPECT_EQ(seen.files, c.files);
    }
    // Once more with OK or Cancel at the end.
    browseResult = "stale";
    Timeline().Wait(2);
    c.script();
    Click(c.ok ? kBrowseOk : kBrowseCancel).Wait(2);
    RunBrowse();  // it ends as the dialog closes, the only window on the Task
    EXPECT_EQ(browseResult, c.result);
  }
}

TEST_F(BrowseDialogTest, APlaceChosenInThePlacesView) {
  if (Home().empty() || Home() == "/") GTEST_SKIP() << "no home directory apart from the root";
  StringCopy(startDir, "/");
  Timeline().Wait(2);
  DoubleClick(DirectoryRow(0));  // up from the root
  Click(DirectoryRow(1));        // the home directory
  Click(kBrowseOk).Wait(2);
  RunBrowse();
  EXPECT_EQ(browseResult, Home() + "/");
}

TEST_F(BrowseDialogTest, LinksLongNamesUnlistableNamesAndADirectoryThatVanished) {
  namespace fs = std::filesystem;
  dir.Write("one/inside.txt", "x");
  dir.Write("gone/x.txt", "x");
  dir.Write(".hidden/x.txt", "x");
  const std::string longName(255, 'n');
  dir.Write(longName, "x");
  dir.Write("\xE5\x90\x8D.txt", "x");  // a UTF-8 name without a CP866 form
  fs::create_directory_symlink(dir.File("one"), dir.File("link-one"));
  fs::create_directory_symlink(dir.File("missing"), dir.File("broken"));
  OpenLog();
  Timeline().Wait(3);
  Click(DirectoryRow(2)).Wait(1);
  Click(DirectoryRow(0)).Wait(1);  // the files listed again
  Seen first = RunBrowse();
  EXPECT_EQ(first.directories, (std::vector<std::string>{"...", "gone", "link-one", "one"}));
  EXPECT_EQ(first.files,
            (std::vector<std::string>{"editor.log", "kestran2.cfg", "kestran2.dat", longName, "?.txt"}));
  std::string log = LogText();
  std::string unlistable =
      "GRAPH: " + dir.path + "/?.txt is shown greyed and cannot be chosen: its name has no CP866 form";
  ASSERT_NE(log.find(unlistable), std::string::npos) << log;
  EXPECT_EQ(log.find(unlistable, log.find(unlistable) + 1), std::string::npos) << "logged once";
  OpenLog();

  Timeline().Wait(2);
  Click(DirectoryRow(2)).Wait(1);  // link-one: the linked directory's files
  EXPECT_EQ(RunBrowse().files, std::vector<std::string>{"inside.txt"});

  bool removed = false;
  Timeline().Wait(3);
  DoubleClick(DirectoryRow(1)).Wait(2);  // gone, removed once it was listed
  Seen inside = RunBrowse([&](Task* task, int) {
    Window* browse = FindWindow(task, "Browse");
    if (removed || browse == nullptr || ListItem(browse, kDirectories, 1) != "gone") return;
    fs::remove_all(dir.File("gone"));
    removed = true;
  });
  EXPECT_TRUE(removed);
  EXPECT_EQ(inside.directories, std::vector<std::string>{"..."});
  EXPECT_EQ(inside.files, std::vector<std::string>{});
  log = LogText();
  EXPECT_NE(log.find("GRAPH: directory " + dir.path + "/gone/ cannot be read"), std::string::npos) << log;

  // The long name comes back whole.
  Timeline().Wait(2);
  Click(FileRow(3)).Wait(1);
  Click(kBrowseOk).Wait(2);
  RunBrowse();
  EXPECT_EQ(browseResult, longName);
}

// Run as root, the dialog runs under an unprivileged user id, for whom a
// directory of mode 0700 cannot be read.
TEST_F(BrowseDialogTest, ADirectoryWithoutReadPermissionShowsOnlyTheWayUp) {
  dir.Write("locked/secret.txt", "x");
  chmod(dir.File("locked").c_str(), 0700);
  chmod(dir.path.c_str(), 0777);  // the log is written here
  OpenLog();
  bool root = geteuid() == 0;
  if (root) {
    if (chown(dir.File("editor.log").c_str(), 65534, 65534) != 0 || seteuid(65534) != 0) GTEST_SKIP();
  } else {
    chmod(dir.File("locked").c_str(), 0);
  }
  Timeline().Wait(2);
  DoubleClick(DirectoryRow(1)).Wait(2);
  Seen seen = RunBrowse();
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  } else {
    chmod(dir.File("locked").c_str(), 0700);
  }
  chmod(dir.path.c_str(), 0700);
  EXPECT_EQ(seen.directories, std::vector<std::string>{"..."});
  EXPECT_EQ(seen.files, std::vector<std::string>{});
  EXPECT_NE(LogText().find("GRAPH: directory " + dir.path + "/locked/ cannot be read"), std::string::npos);
}

// Browse on a directory whose file and subdirectory have names without a CP866
// form: the title says where it is, the two are listed greyed with "?" for
// what CP866 lacks, and neither can be taken: a click leaves the Name field, a
// double click stays, OK returns the directory itself.
TEST_F(BrowseDialogTest, NamesWithoutACp866FormAreGreyedAndTheTitleSaysWhereItIs) {
  dir.Write("a.txt", "x");
  dir.Write("\xE5\x90\x8D.txt", "x");
  dir.Write("\xE5\x90\x8D-dir/inside.txt", "x");
  dir.Write("sub/x.txt", "x");
  OpenLog();
  Timeline().Wait(3);
  Click(FileRow(4)).Wait(1);             // ?.txt, after the four names listed
  DoubleClick(DirectoryRow(2)).Wait(2);  // ?-dir
  PixelArea shown;
  std::string title, name;
  GuiRun run;
  run.build = [](Task* task) { OpenBrowseDialog(task); };
  run.onFrame = [&](Task* task, int) {
    Window* browse = FindWindow(task, "Browse");
    if (browse == nullptr) return;
    title = browse->title;
    name = FieldText(browse, 3);
    // Below the title bar, whose path changes from run to run; not while OK is held.
    if (MouseState.mouseButtons == 0) shown = BackBufferArea(187, 121, 427, 249);
  };
  Click(kBrowseOk).Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  ExpectMatchesGolden("editor/data/browse_greyed_names.png", shown);
  EXPECT_EQ(title, "Browse: " + dir.path + "/");
  EXPECT_EQ(name, "");
  EXPECT_EQ(browseResult, "./");  // the start directory, relative to itself
  std::string log = LogText();
  for (const char* shownName : {"?.txt", "?-dir"}) {
    std::string line = "GRAPH: " + dir.path + "/" + shownName +
                       " is shown greyed and cannot be chosen: its name has no CP866 form";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "logged once: " << line;
  }
}

}  // namespace
