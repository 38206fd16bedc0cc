// Archivers run without a shell, with "y" answers and captured output; the DOS
// shell form runs its line through the shell.
#include "platform/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wait.h"

namespace {

// Runs each test in a scratch directory.
class RunCommandTest : public ::testing::Test {
 protected:
  // Each test gets its own fixture object, so it starts with an empty scratch directory and a
  // fresh report.
  ScratchDir scratch;
  char previousDir[4096] = {};
  std::string previousPath;
  // RunArgs fills this on each run, so a test that runs two commands must check the first result
  // before it starts the second.
  CommandReport report;

  // A fatal failure here makes the test framework skip the test body, so no script is written or
  // run outside the scratch directory.
  void SetUp() override {
    ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    const char* path = getenv("PATH");
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once a test calls setenv.
    previousPath = path ? path : "";
  }

  // Environment and working directory belong to the whole process, so changes left behind would
  // leak into later tests. This runs before the members are destroyed, so the process has already
  // left the scratch directory when scratch goes.
  void TearDown() override {
    unsetenv("KESTRAN_PROGRAM_TIME_LIMIT");
    setenv("PATH", previousPath.c_str(), 1);
    ASSERT_EQ(chdir(previousDir), 0);
  }

  // An executable shell script in the scratch directory; returns its path.
  std::string Script(const std::string& name, const std::string& body) {
    scratch.Write(name, "#!/bin/sh\n" + body);
    // The file is started directly, not handed to a shell, so it needs both the "#!" line and the
    // execute bit.
    chmod(scratch.File(name).c_str(), 0755);
    return scratch.File(name);
  }

  // The array holds pointers into the strings of words, which live until the call returns, and
  // ends with the null pointer that marks the end of an argument list: {"a", "b"} becomes a, b,
  // null.
  int RunArgs(const std::vector<std::string>& words, CommandWatch watch = nullptr) {
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return RunCommand(argv.data(), &report, watch);
  }

  std::vector<std::string> Lines() const {
    return std::vector<std::string>(report.lines, report.lines + report.lineCount);
  }
};

TEST_F(RunCommandTest, HostileArgumentsReachTheProgramAsSingleArguments) {
  // The script writes a "--" line after each argument, so the boundaries show even when an
  // argument contains a newline. An argument split in two would add an extra "--", and an expanded
  // "*" or "$HOME" would change the text.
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
  // The touch commands use relative names, so a shell that ran one would leave its file in the
  // scratch directory, which is the current one.
  for (const char* name : {"pwned1", "pwned2", "pwned3", "pwned4"}) EXPECT_FALSE(scratch.Exists(name)) << name;
  EXPECT_FALSE(report.failed);
}

TEST_F(RunCommandTest, ProgramIsLookedUpInPath) {
  Script("bin/kestran-test-tool", "echo ran > " + ShellQuote(scratch.File("ran")) + "\n");
  // The added entry is an absolute path; relative entries are covered by the next test.
  setenv("PATH", (scratch.File("bin") + ":" + previousPath).c_str(), 1);
  EXPECT_EQ(RunArgs({"kestran-test-tool"}), 0);
  EXPECT_EQ(scratch.Read("ran"), "ran\n");
}

TEST_F(RunCommandTest, RelativePathEntriesAreNotSearched) {
  // A program unpacked into the current directory must never be what runs.
  Script("kestran-test-evil", "touch pwned\n");
  // All three entries are relative: ".", an empty one, which by Unix convention also means the
  // current directory, and "bin". The script lies in the current directory, so honouring either of
  // the first two would run it.
  setenv("PATH", ".::bin", 1);
  EXPECT_EQ(RunArgs({"kestran-test-evil"}), -1);
  EXPECT_FALSE(scratch.Exists("pwned"));
  EXPECT_TRUE(report.failed);
  EXPECT_STREQ(report.program, "kestran-test-evil");
  EXPECT_STREQ(report.status, "127 (not started: No such file or directory)");
}

TEST_F(RunCommandTest, StandardInputAnswersYes) {
  // Three reads take three separate lines, and printf joins them without newlines, so "yyy" proves
  // one "y" per line.
  std::string asker = Script("ask", "read a; read b; read c; printf '%s%s%s' \"$a\" \"$b\" \"$c\" > " +
                                        ShellQuote(scratch.File("answers")) + "\n");
  EXPECT_EQ(RunArgs({asker}), 0);
  EXPECT_EQ(scratch.Read("answers"), "yyy");
}

TEST_F(RunCommandTest, OutputIsCapturedWithoutBlocking) {
  // Much more output than a pipe holds, and a program that never reads its input.
  std::string talker = Script("talk", "i=0; while [ $i -lt 3000 ]; do echo \"line $i of some output\"; i=$((i+1)); done\n");
  // The script prints 73,890 bytes, above the 64 KiB that a Linux pipe holds by default, so the
  // run can finish only if the output is drained while the program is still running.
  EXPECT_EQ(RunArgs({talker}), 0);
  EXPECT_FALSE(report.failed);
  // A successful run leaves no output lines in the report; they are kept for failures.
  EXPECT_EQ(report.lineCount, 0);
}

// cat reads its input to the end: the answers end, so cat ends.
TEST_F(RunCommandTest, AProgramThatReadsItsInputToTheEndEnds) {
  // The exit status 5 makes this a failure, so the report keeps the lines that cat echoed and the
  // last answer can be checked.
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", "cat; exit 5"}), 5);
  ASSERT_GT(report.lineCount, 0);
  EXPECT_STREQ(report.lines[report.lineCount - 1], "y");
}

TEST_F(RunCommandTest, FailureReportsStatusAndLastOutputLines) {
  // The script prints 22 lines and the report keeps the last five, here "early 17" to "the last
  // words". The final one goes to stderr, so both streams must land in one capture in the order
  // they were written.
  std::string failing = Script("fail", "i=0; while [ $i -lt 20 ]; do echo \"early $i\"; i=$((i+1)); done\n"
                                       "echo 'last but one'\necho 'the last words' >&2\nexit 3\n");
  EXPECT_EQ(RunArgs({failing, "arg"}), 3);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(report.program, failing);
  EXPECT_STREQ(report.status, "3");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"early 17", "early 18", "early 19", "last but one",
                                                "the last words"}));
  // The shell kills itself, and a death by signal is reported as 128 plus the signal number: 128 +
  // 9 = 137.
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", "kill -9 $$"}), 137);
  EXPECT_STREQ(report.status, "137 (signal 9)");
}

TEST_F(RunCommandTest, MissingProgramIsReportedAndReturns) {
  // A program that can't be started returns -1, which no exit status can equal, while the status
  // text shows the shell's customary 127 and the system's reason.
  EXPECT_EQ(RunArgs({"kestran-no-such-program", "x"}), -1);
  EXPECT_TRUE(report.failed);
  EXPECT_STREQ(report.program, "kestran-no-such-program");
  EXPECT_STREQ(report.status, "127 (not started: No such file or directory)");
  EXPECT_EQ(RunArgs({scratch.File("no-such-file")}), -1);
  EXPECT_TRUE(report.failed);
  // This file exists but never gets the execute bit, so the reason changes to "Permission denied".
  scratch.Write("not-executable", "#!/bin/sh\n");
  EXPECT_EQ(RunArgs({scratch.File("not-executable")}), -1);
  EXPECT_STREQ(report.status, "127 (not started: Permission denied)");
  EXPECT_EQ(report.lineCount, 0);
}

// True while the process exists and has not ended (a zombie has ended).
bool Alive(const std::string& pid) {
  std::string stat = ReadFileBytes("/proc/" + pid + "/stat");
  // The stat text looks like "42 (sleep) Z 1": the state letter stands two places after the
  // parenthesis that closes the name. The search runs from the end because a name may itself
  // contain ")". Text without one, as for a process that is gone, counts as not alive.
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A program that outlives the time limit is ended with everything it started.
TEST_F(RunCommandTest, TimeLimitEndsTheProgramWithItsProcessGroup) {
  setenv("KESTRAN_PROGRAM_TIME_LIMIT", "1", 1);
  // The script starts a background sleep, records its process id through "$!", then sleeps itself.
  // Killing the script alone would leave that helper running.
  std::string hanging = Script("hang", "sleep 60 &\necho $! > " + ShellQuote(scratch.File("helper")) +
                                           "\necho waiting\nsleep 60\n");
  EXPECT_EQ(RunArgs({hanging}), -1);
  EXPECT_EQ(report.end, CommandEnd::TimedOut);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(report.program, hanging);
  EXPECT_STREQ(report.status, "137 (signal 9) (still running after 1 s: ended with its process group)");
  EXPECT_EQ(Lines(), std::vector<std::string>{"waiting"});
  std::string helper = scratch.Read("helper");
  while (!helper.empty() && helper.back() == '\n') helper.pop_back();
  // With an empty id the path would name no process, Alive would return false, and the check below
  // would pass without testing anything.
  ASSERT_FALSE(helper.empty());
  // SIGKILL has been sent; the process is gone as soon as the kernel has acted on it.
  EXPECT_TRUE(WaitUntil(kPatientMs, [&] { return !Alive(helper); })) << "the program's own child " << helper << " was left running";
}

bool StopAtOnce() { return true; }

TEST_F(RunCommandTest, TheWatchEndsTheProgramAtOnce) {
  EXPECT_EQ(RunArgs({"sleep", "60"}, StopAtOnce), -1);
  // A stop and a timeout both end with signal 9, so only this field and the text in parentheses
  // tell them apart.
  EXPECT_EQ(report.end, CommandEnd::Stopped);
  EXPECT_TRUE(report.failed);
  EXPECT_STREQ(report.status, "137 (signal 9) (ended when the run was stopped)");
}

TEST_F(RunCommandTest, ChildRunsInTheCurrentDirectory) {
  mkdir(scratch.File("work").c_str(), 0755);
  ASSERT_EQ(chdir(scratch.File("work").c_str()), 0);
  EXPECT_EQ(RunArgs({"/bin/sh", "-c", "pwd > here"}), 0);
  char real[4096];
  ASSERT_NE(realpath(scratch.File("work").c_str(), real), nullptr);
  // realpath resolves symbolic links, so the comparison holds even if the scratch path goes
  // through one.
  EXPECT_EQ(scratch.Read("work/here"), std::string(real) + "\n");

  // A child started for another directory runs there; this one stays.
  mkdir(scratch.File("other").c_str(), 0755);
  ChildRun run;
  const char* argv[] = {"/bin/sh", "-c", "pwd > here", nullptr};
  ASSERT_TRUE(StartChild(argv, scratch.File("other").c_str(), &run, &report));
  // A child started this way advances only while the caller serves it: wait for activity, then
  // handle it, until running turns false. The report is complete only after that.
  while (run.running) {
    ChildRun* runs[] = {&run};
    WaitForChildren(runs, 1, 100);
    ServeChild(&run, &report);
  }
  EXPECT_FALSE(report.failed) << report.status;
  ASSERT_NE(realpath(scratch.File("other").c_str(), real), nullptr);
  EXPECT_EQ(scratch.Read("other/here"), std::string(real) + "\n");
  char here[4096];
  // The test's own directory must still be "work", which shows that the other directory was
  // applied to the child alone.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_NE(realpath(scratch.File("work").c_str(), real), nullptr);
  EXPECT_EQ(std::string(here), std::string(real));
}

TEST_F(RunCommandTest, ShellFormRunsTheLineThroughTheShell) {
  const char* shell = getenv("SHELL");
  std::string previousShell = shell ? shell : "";
  // With SHELL unset the line goes to /bin/sh, which the program name checked below relies on.
  unsetenv("SHELL");
  EXPECT_EQ(RunShellCommand("echo one > a; echo two > b", &report), 0);
  EXPECT_FALSE(report.failed);
  EXPECT_EQ(scratch.Read("a"), "one\n");
  EXPECT_EQ(scratch.Read("b"), "two\n");
  EXPECT_EQ(RunShellCommand("exit 4", &report), 4);
  EXPECT_TRUE(report.failed);
  EXPECT_STREQ(report.program, "/bin/sh");
  EXPECT_STREQ(report.status, "4");
  // TearDown does not restore SHELL, so the test does it here. The checks above are non-fatal, so
  // this line is reached even when one fails.
  if (!previousShell.empty()) setenv("SHELL", previousShell.c_str(), 1);
}

}  // namespace
