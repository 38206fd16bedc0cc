// A configuration dialog test: a scratch directory as the current directory
// (the dialogs store kestran2.dat there), a configuration read from text and
// stored as kestran2.dat, and the real frame loop to run the dialog in.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../support/gui_run.h"
#include "../widgets/key_script.h"
#include "config/config.h"
#include "config/config_files.h"
#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "editor/apply_config.h"
#include "widgets/static.h"

class DialogFixture : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    ForgetConfigBackup();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    oldDir = here;
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
    ForgetConfigBackup();
    ConfigFixture::TearDown();
  }
  // kestran2.cfg := text, read, and stored as kestran2.dat, as the editor starts.
  void Start(const std::string& text) {
    ParseText(text);
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    ASSERT_EQ(ReadBinaryConfig("kestran2.dat"), 0);
  }
  // The bytes COMPILE makes of a text configuration; Config is read back from
  // kestran2.dat afterwards.
  std::string Compiled(const std::string& text) {
    ScratchDir other;
    other.Write("kestran2.cfg", text);
    ParseTextConfig(other.File("kestran2.cfg").c_str());
    WriteBinaryConfig(other.File("kestran2.dat").c_str());
    ReadBinaryConfig("kestran2.dat");
    return other.Read("kestran2.dat");
  }
  std::string oldDir;
};

// The desktop area the dialogs open on, as in the editor: (0, 16)-(799, 599),
// transparent. It also keeps the run going when a dialog closes.
inline Widget* TestDesktop(Task* task) {
  return new Static(task, nullptr, 0, 16, 799, 599, "", kStaticContainer, FaceGrey());
}

// Points of a dialog's client area on the screen: the window's corner plus the
// frame (4 right, 20 down).
struct ClientArea {
  int left, top;
  int X(int x) const { return left + 4 + x; }
  int Y(int y) const { return top + 20 + y; }
  // A click at the middle of the control's rectangle (client coordinates).
  void Click(int l, int t, int r, int b) const {
    Timeline().Move(X((l + r) / 2), Y((t + b) / 2)).Press().Release().Wait(1);
  }
  // A click near the left end of a row of a list or a field, then keys.
  void ClickAt(int x, int y) const { Timeline().Move(X(x), Y(y)).Press().Release().Wait(1); }
};

// The lines of Config whose key is one of keys, as DumpConfig writes them.
inline std::string DumpedLines(std::initializer_list<const char*> keys) {
  std::string out, all = DumpConfig();
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end + 1 - at);
    for (const char* key : keys)
      if (line.rfind(std::string(key) + "[", 0) == 0) out += line;
    at = end + 1;
  }
  return out;
}

// A screenshot step, kept as <name>.png in the directory KESTRAN_TEST_SCREENS
// names (to look at); nothing without it.
inline void KeepScreen(const std::string& name) {
  const char* keep = std::getenv("KESTRAN_TEST_SCREENS");
  if (keep != nullptr && *keep != '\0') Timeline().Wait(2).Save(std::string(keep) + "/" + name + ".png");
}

// The keys, and frames enough for each to be taken before the next step.
inline void Type(const std::string& keys) {
  TypeKeys(keys);
  Timeline().Wait(static_cast<int>(KeyCodes(keys).size()) + 2);
}
