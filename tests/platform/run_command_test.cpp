// Archivers run without a shell, with "y" answers and captured output; the DOS
// shell form runs its line through the shell.
#include "platform/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/console.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/files.h"
#include "support/run_program.h"

namespace {

// Runs each test in a scratch directory with the log going to a file there.
class RunCommandTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  char previousDir[4096] = {};
  std::string previousPath;
  int previousVisual = 0;

  void SetUp() override {
    ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    const char* path = getenv("PATH");
    previousPath = path ? path : "";
    previousVisual = Config.visualMode;
    Config.visualMode = -1;
    logHandle = FileCreate(scratch.File("test.log").c_str());
  }

  void TearDown() override {
    FileClose(logHandle);
    logHandle = -1;
    Config.visualMode = previousVisual;
    setenv("PATH", previousPath.c_str(), 1);
    ASSERT_EQ(chdir(previousDir), 0);
  }

  // An executable shell script in the scratch directory; returns its path.
  std::string Script(const std::string& name, const std::string& body) {
    scratch.Write(name, "#!/bin/sh\n" + body);
    chmod(scratch.File(name).c_str(), 0755);
    return scratch.File(name);
  }

  std::string Log() { return scratch.Read("test.log"); }
};

// The start of the log line for a failed program, up to where its status goes,
// in whatever words the language table has for it.
std::string FailurePrefix(const std::string& program) {
  static char line[kMessageBufferSize];
  FormatMessage(line, LangEntry(kLangProgramFailed), program.c_str(), "\x01");
  std::string text = line;
  return text.substr(0, text.find('\x01'));
}

// The log line (with its line break) that shows one line of a program's output.
std::string OutputLine(const char* text) {
  static char line[kMessageBufferSize];
  std::string shown = FormatMessage(line, LangEntry(kLangProgramOutput), text);
  return shown.substr(0, shown.find_first_of("\r\n")) + "\r\n";
}

int RunArgs(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return RunCommand(argv.data());
}

TEST_F(RunCommandTest, HostileArgumentsReachTheProgramAsSingleArguments) {
  std::string recorder = Script("record", "for a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > " +
                                              ShellQuote(scratch.File("args")) + "\n");
  std::vector<std::string> hostile = {
      "with blanks.zip", "it's \"quoted\".zip", "x.zip;touch pwned1", "$(touch pwned2).zip",
      "`touch pwned3`.zip", "-rf", "a&b|c>pwned4", "new\nline.zip", "*", "$HOME"};
  std::vector<std::string> words = {recorder};
  words.insert(words.end(), hostile.begin(), hostile.end());
  EXPECT_EQ(RunArgs(words), 0);

  std::string expected;
  for (const auto& h : hostile) expected += h + "\n--\n";
  EXPECT_EQ(scratch.Read("args"), expected);
  for (const char* name : {"pwned1", "pwned2", "pwned3", "pwned4"}) EXPECT_FALSE(scratch.Exists(name)) << name;
  EXPECT_EQ(Log(), "");
}

TEST_F(RunCommandTest, ProgramIsLookedUpInPath) {
  Script("bin/kestran-test-tool", "echo ran > " + ShellQuote(scratch.File("ran")) + "\n");
  setenv("PATH", (scratch.File("bin") + ":" + previousPath).c_str(), 1);
  EXPECT_EQ(RunArgs({"kestran-test-tool"}), 0);
  EXPECT_EQ(scratch.Read("ran"), "ran\n");
}

TEST_F(RunCommandTest, RelativePathEntriesAreNotSearched) {
  // A program unpacked into the current directory must never be what runs.
  Script("kestran-test-evil", "touch pwned\n");
  setenv("PATH", ".::bin", 1);
  EXPECT_EQ(RunArgs({"kestran-test-evil"}), -1);
  EXPECT_FALSE(scratch.Exists("pwned"));
  EXPECT_NE(Log().find(FailurePrefix("kestran-test-evil")), std::string::npos) << Log();
}

TEST_F(RunCommandTest, StandardInputAnswersYes) {
  std::string asker = Script("ask", "read a; read b; read c; printf '%s%s%s' \"$a\" \"$b\" \"$c\" > " +
                                        ShellQuote(scratch.File("answers")) + "\n");
  EXPECT_EQ(RunArgs({asker}), 0);
  EXPECT_EQ(scratch.Read("answers"), "yyy");
}

TEST_F(RunCommandTest, OutputIsCapturedWithoutBlocking) {
  // Much more output than a pipe holds, and a program that never reads its input.
  std::string talker = Script("talk", "i=0; while [ $i -lt 3000 ]; do echo \"line $i of some output\"; i=$((i+1)); done\n");
  EXPECT_EQ(RunArgs({talker}), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(RunCommandTest, FailureLogsStatusAndLastOutputLines) {
  std::string failing = Script("fail", "i=0; while [ $i -lt 20 ]; do echo \"early $i\"; i=$((i+1)); done\n"
                                       "echo 'last but one'\necho 'the last words' >&2\nexit 3\n");
  EXPECT_EQ(RunArgs({failing, "arg"}), 3);
  std::string log = Log();
  size_t failed = log.find(FailurePrefix(failing) + "3");
  ASSERT_NE(failed, std::string::npos) << log;
  size_t lastButOne = log.find(OutputLine("last but one"));
  size_t last = log.find(OutputLine("the last words"));
  ASSERT_NE(lastButOne, std::string::npos) << log;
  ASSERT_NE(last, std::string::npos) << log;
  EXPECT_LT(failed, lastButOne);
  EXPECT_LT(lastButOne, last);
  EXPECT_EQ(log.find("early 0"), std::string::npos) << "only the last lines are logged";
}

TEST_F(RunCommandTest, MissingProgramIsLoggedAndReturns) {
  EXPECT_EQ(RunArgs({"kestran-no-such-program", "x"}), -1);
  EXPECT_NE(Log().find(FailurePrefix("kestran-no-such-program")), std::string::npos) << Log();
  EXPECT_EQ(RunArgs({scratch.File("no-such-file")}), -1);
  scratch.Write("not-executable", "#!/bin/sh\n");
  EXPECT_EQ(RunArgs({scratch.File("not-executable")}), -1);
}

TEST_F(RunCommandTest, ChildRunsInTheCurrentDirectory) {
  mkdir(scratch.File("work").c_str(), 0755);
  ASSERT_EQ(chdir(scratch.File("work").c_str()), 0);
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", "pwd > here"}), 0);
  char real[4096];
  ASSERT_NE(realpath(scratch.File("work").c_str(), real), nullptr);
  EXPECT_EQ(scratch.Read("work/here"), std::string(real) + "\n");
}

TEST_F(RunCommandTest, ShellFormRunsTheLineThroughTheShell) {
  const char* shell = getenv("SHELL");
  std::string previousShell = shell ? shell : "";
  unsetenv("SHELL");
  EXPECT_EQ(RunShellCommand("echo one > a; echo two > b"), 0);
  EXPECT_EQ(scratch.Read("a"), "one\n");
  EXPECT_EQ(scratch.Read("b"), "two\n");
  EXPECT_EQ(RunShellCommand("exit 4"), 4);
  EXPECT_NE(Log().find(FailurePrefix("/bin/sh")), std::string::npos) << Log();
  if (!previousShell.empty()) setenv("SHELL", previousShell.c_str(), 1);
}

}  // namespace
