// The test binary's entry: a child role when asked for one (support/child_role.h),
// else every test, each checked afterwards for process-wide records it left
// changed. Such a leak fails the run and is undone, so that the next test starts
// as a fresh process would and a test passes in any order. The environment comes
// back as the program found it; a changed variable is a leak too, except the
// display settings, which tests set freely for themselves.
#include <gtest/gtest.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "support/console_visual.h"
#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "core/console/console.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "graphics/cursor.h"
#include "graphics/font.h"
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

bool FontEmpty() {
  if (Font.height != 0) return false;
  for (int code = 0; code < 256; ++code)
    if (Font.glyphBits[code] != nullptr || Font.glyphWidth[code] != 0) return false;
  return true;
}

bool ConfigListEmpty(const ConfigList& list) {
  if (list.count != 0) return false;
  for (const ConfigLine& line : list.lines) {
    if (line.wordCount != 0) return false;
    for (const char* word : line.w)
      if (word != nullptr) return false;
  }
  return true;
}

bool ConfigEmpty() {
  for (const SingleKey& single : kSingleKeys)
    if (Config.*single.field != nullptr) return false;
  for (const char* word : Config.params)
    if (word != nullptr) return false;
  for (const ListKey& listKey : kListKeys)
    if (!ConfigListEmpty(Config.*listKey.list)) return false;
  return Config.paramCount == 0 && Config.areaLineCount == 0 && Config.visualMode == 0;
}

// Environment variables that choose the display; a child started later would
// inherit what a test left there, so they always come back, but a test may set them.
bool IsDisplayVariable(const std::string& name) {
  return name == "KESTRAN_DISPLAY" || name == "DISPLAY";
}

using Environment = std::map<std::string, std::string>;

Environment CurrentEnvironment() {
  Environment variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// Puts the environment back as saved; the names of the variables that differed,
// display settings left out.
std::string RestoreEnvironment(const Environment& saved) {
  std::string changed;
  const Environment now = CurrentEnvironment();
  for (const auto& [name, value] : now) {
    auto before = saved.find(name);
    if (before != saved.end() && before->second == value) continue;
    if (!IsDisplayVariable(name)) changed += " " + name;
    if (before == saved.end()) unsetenv(name.c_str());
    else setenv(name.c_str(), before->second.c_str(), 1);
  }
  for (const auto& [name, value] : saved) {
    if (now.count(name) != 0) continue;
    if (!IsDisplayVariable(name)) changed += " " + name;
    setenv(name.c_str(), value.c_str(), 1);
  }
  return changed;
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
    environment = CurrentEnvironment();
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    std::string left;
    std::string variables = RestoreEnvironment(environment);
    if (!variables.empty()) left += " the environment (" + variables.substr(1) + ");";
    if (!LangTableEmpty()) {
      left += " the language table;";
      FreeLangTable();
    }
    if (abortRequested != 0) {
      left += " abortRequested;";
      abortRequested = 0;
    }
    if (!FontEmpty()) {
      left += " a font;";
      ReleaseFont();
    }
    if (cursorShapes != nullptr || cursorShapeCount != 0) {
      left += " cursor shapes;";
      ReleaseCursorShapes();
    }
    // Asked first: emptying the configuration clears its refusal too.
    if (ConfigRefused()) {
      left += " the configuration refusal;";
      ClearConfigNotices();
    }
    if (!ConfigEmpty()) {
      left += " the configuration;";
      ResetConfig();
      UseVisual(0);
    }
    // The console is told Visual by every configuration load; a test that
    // loaded one leaves it as the configuration (now as at start) says.
    ConsoleSetVisual(Config.visualMode, Config.fontFile);
    if (startDir[0] != 0) {
      left += " startDir;";
      startDir[0] = 0;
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
  Environment environment;
};

// What a test and the programs it starts write on stdout and stderr goes to a
// file while it runs and is shown only when the test fails or is skipped: the
// console lines and expected error lines of a passing test are no noise in the
// result. KESTRAN_TEST_OUTPUT=show lets everything through as it comes. A test
// that ends the whole binary (a sanitizer's report, a crash, an exit) has its
// output shown on the way out, with its name, instead of taking it along.
class OutputCapture : public ::testing::EmptyTestEventListener {
 public:
  OutputCapture() {
    current = this;
    std::atexit(ShowOnTheWayOut);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(ShowOnTheWayOut);
#endif
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, ShowAndDie);
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    if (file == nullptr) file = std::tmpfile();
    if (file == nullptr) return;
    FlushAll();
    int fd = fileno(file);
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return;
    running = std::string(test.test_suite_name()) + "." + test.name();
    savedOut = dup(STDOUT_FILENO);
    savedErr = dup(STDERR_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (savedOut < 0) return;
    FlushAll();
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    savedOut = savedErr = -1;
    if (!test.result()->Failed() && !test.result()->Skipped()) return;
    CopyCaptured(STDOUT_FILENO);
  }

 private:
  static void FlushAll() {
    std::fflush(stdout);
    std::fflush(stderr);
  }
  // The captured output to fd, with read and write only (also from a signal).
  void CopyCaptured(int fd) {
    int captured = fileno(file);
    if (lseek(captured, 0, SEEK_SET) != 0) return;
    char block[4096];
    ssize_t got;
    while ((got = read(captured, block, sizeof block)) > 0)
      if (write(fd, block, static_cast<size_t>(got)) != got) return;
  }
  // While a test runs: its output and its name to the real stderr, once.
  static void ShowOnTheWayOut() {
    OutputCapture* capture = current;
    if (capture == nullptr || capture->savedErr < 0) return;
    int err = capture->savedErr;
    capture->savedErr = -1;
    std::fflush(stdout);
    std::fflush(stderr);
    std::string head = "\n[ ENDED ALL ] " + capture->running + " ended the test binary; its output:\n";
    if (write(err, head.data(), head.size()) < 0) return;
    capture->CopyCaptured(err);
  }
  static void ShowAndDie(int signal) {
    ShowOnTheWayOut();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  static OutputCapture* current;
  std::FILE* file = nullptr;
  std::string running;
  int savedOut = -1, savedErr = -1;
};

OutputCapture* OutputCapture::current = nullptr;

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (RunChildRole(argc, argv, &status)) return status;
  ::testing::InitGoogleTest(&argc, argv);
  auto* guard = new ProcessStateGuard;
  ::testing::UnitTest::GetInstance()->listeners().Append(guard);  // gtest owns it
  // Appended last, so that it gives the output back before the others' test ends.
  const char* output = std::getenv("KESTRAN_TEST_OUTPUT");
  if (output == nullptr || std::string(output) != "show")
    ::testing::UnitTest::GetInstance()->listeners().Append(new OutputCapture);
  int result = RUN_ALL_TESTS();
  if (guard->leaks > 0) {
    std::printf("%d test(s) left process-wide records changed (see LEAKED above)\n", guard->leaks);
    if (result == 0) result = 1;
  }
  return result;
}
