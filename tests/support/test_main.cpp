// The test binary's entry: a child role when asked for one (support/child_role.h),
// else every test, each checked afterwards for process-wide records it left
// changed. Such a leak fails the run and is undone, so that the next test starts
// as a fresh process would and a test passes in any order. The display settings
// of the environment, which tests set freely for themselves, simply come back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/console.h"
#include "core/messages.h"
#include "graphics/video.h"
#include "input/key_source.h"
#include "platform/display.h"
#include "platform/text_screen.h"
#include "support/child_role.h"

namespace {

bool LangTableEmpty() {
  if (langCount != 0) return false;
  for (const char* entry : LangTable)
    if (entry != nullptr) return false;
  return true;
}

// Environment variables that choose the display; a child started later would
// inherit what a test left there.
const char* const kDisplayVariables[] = {"KESTRAN_DISPLAY", "DISPLAY"};

struct SavedVariable {
  bool set = false;
  std::string value;
};

SavedVariable Save(const char* name) {
  const char* value = std::getenv(name);
  return value ? SavedVariable{true, value} : SavedVariable{};
}

void Restore(const char* name, const SavedVariable& saved) {
  if (saved.set) setenv(name, saved.value.c_str(), 1);
  else unsetenv(name);
}

std::string CurrentDirectory() {
  char path[4096];
  return getcwd(path, sizeof path) ? path : "";
}

class ProcessStateGuard : public ::testing::EmptyTestEventListener {
 public:
  int leaks = 0;

  void OnTestProgramStart(const ::testing::UnitTest&) override {
    videoMode = VideoGetMode();
    keySource = ActiveKeySource();
    directory = CurrentDirectory();
    for (size_t i = 0; i < std::size(kDisplayVariables); ++i) variables[i] = Save(kDisplayVariables[i]);
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    for (size_t i = 0; i < std::size(kDisplayVariables); ++i) Restore(kDisplayVariables[i], variables[i]);
    std::string left;
    if (!LangTableEmpty()) {
      left += " the language table;";
      FreeLangTable();
    }
    if (abortRequested != 0) {
      left += " abortRequested;";
      abortRequested = 0;
    }
    if (VideoState.backBuffer != nullptr) {
      left += " a graphics mode;";
      CloseGraphics();
    }
    if (DisplayIsOpen()) {
      left += " an open display;";
      DisplayClose();
    }
    if (VideoGetMode() != videoMode) {
      left += " the video mode;";
      VideoSetMode(videoMode);
    }
    if (ActiveKeySource() != keySource) {
      left += " a key source;";
      SetKeySource(nullptr);
    }
    if (logHandle != -1) {
      left += " an open log;";
      logHandle = -1;
    }
    if (CurrentDirectory() != directory) {
      left += " the current directory;";
      if (chdir(directory.c_str()) != 0) left += " (not restored)";
    }
    if (left.empty()) return;
    ++leaks;
    std::printf("[  LEAKED  ] %s.%s left behind:%s\n", test.test_suite_name(), test.name(),
                left.c_str());
  }

 private:
  int videoMode = 0;
  const KeySource* keySource = nullptr;
  std::string directory;
  SavedVariable variables[std::size(kDisplayVariables)];
};

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (RunChildRole(argc, argv, &status)) return status;
  ::testing::InitGoogleTest(&argc, argv);
  auto* guard = new ProcessStateGuard;
  ::testing::UnitTest::GetInstance()->listeners().Append(guard);  // gtest owns it
  int result = RUN_ALL_TESTS();
  if (guard->leaks > 0) {
    std::printf("%d test(s) left process-wide records changed (see LEAKED above)\n", guard->leaks);
    if (result == 0) result = 1;
  }
  return result;
}
