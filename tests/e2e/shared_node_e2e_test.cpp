// A node shared with other runs and other users, through the real binary:
// runs that overlap, a lock held by another process or left by a dead one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/tmux_session.h"
#include "support/wait.h"

namespace {

struct Node {
  ScratchDir dir;
  explicit Node(const std::string& lines, const std::string& tempPath = "tmp") {
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write("kestran2.cfg",
              "LengFile english.lng\nLogFile run.log\nVisual NONE\nAreaInfo files.dat\nAreaTemp files.tmp\n"
              "TempPath " + tempPath + "\nArea area/*.* MAIN\n" + lines);
    dir.Write("area/.keep", "");
    RunShell("mkdir -p " + ShellQuote(dir.File("lists")));
  }
  void Script(const std::string& name, const std::string& body) {
    dir.Write(name, "#!/bin/sh\n" + body);
    chmod(dir.File(name).c_str(), 0755);
  }
  // Archives area/<stem>N.zip for N = 1 ... count, each with a FILE_ID.DIZ of its own.
  void Zips(const std::string& stem, int count) {
    std::string script = "set -e; mkdir -p src; cd src; i=1; while [ $i -le " + std::to_string(count) +
                         " ]; do printf 'Tool %s\\r\\n' $i > FILE_ID.DIZ; zip -q -X ../area/" + stem +
                         "$i.zip FILE_ID.DIZ; i=$((i+1)); done";
    ASSERT_EQ(RunShell("cd " + ShellQuote(dir.path) + " && " + script), 0);
  }
  // The binary started in the node's directory, its output in the file out.
  pid_t Start(const std::vector<std::string>& words, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path.c_str()) != 0) _exit(127);
      int null = open("/dev/null", O_RDONLY);
      int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(file, 1);
      dup2(file, 2);
      std::vector<char*> argv{const_cast<char*>(KESTRAN_BINARY)};
      for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      setenv("KESTRAN_PAUSE_MS", "10", 1);
      execv(KESTRAN_BINARY, argv.data());
      _exit(127);
    }
    return pid;
  }
  static int Finish(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ProgramResult Run(const std::vector<std::string>& words) { return RunKestran(dir.path, words); }
  std::string Log() { return dir.Read("run.log"); }
  std::string DescriptionOf(const std::string& name) { return StoredDescription(dir.Read("files.dat"), name); }
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr char kUnzip[] = "Unpack .ZIP {} unzip -o -C -j -qq %ARCHIVE file_id.diz\nComment ARCH %1S\n"
                          "Comment ELSE {No description}\n";

// Two SCANs of a big node, the second started while the first describes its
// new files: the second waits for the first, so neither empties the other's
// unpackers nor writes into a database the other has renamed.
TEST(SharedNodeE2e, TwoScansAtOnceKeepEveryDescription) {
  Node node(kUnzip);
  ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.File("area")) +
                     " && seq -f 'plain%05g.bin' 12000 | xargs touch"),
            0);
  node.Zips("z", 150);
  // One unpacker at a time keeps the first SCAN at work long after the second
  // has started, on a loaded machine too; the second starts once the first is
  // describing files (it holds the lock then).
  ScopedEnvironment oneAtATime("KESTRAN_UNPACKERS", "1");
  pid_t first = node.Start({"SCAN"}, node.dir.File("first.out"));
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return node.Log().find("new file") != std::string::npos; }));
  pid_t second = node.Start({"SCAN"}, node.dir.File("second.out"));
  EXPECT_EQ(Node::Finish(first), 0) << node.dir.Read("first.out");
  EXPECT_EQ(Node::Finish(second), 0) << node.dir.Read("second.out");
  std::string log = node.Log();
  EXPECT_EQ(Count(log, "SCAN: waiting for another kestran2 run (process "), 1) << log;
  ProgramResult solo = node.Run({"SCAN"});
  EXPECT_EQ(solo.exitCode, 0) << solo.output;
  std::string bytes = node.dir.Read("files.dat");
  StoredDatabase db = ParseDatabase(bytes);
  ASSERT_TRUE(db.whole);
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(db.areas[0].files.size(), 12150u);
  for (int i = 1; i <= 150; ++i) {
    std::string name = "z" + std::to_string(i) + ".zip";
    EXPECT_EQ(node.DescriptionOf(name), "Tool " + std::to_string(i)) << name;
  }
  EXPECT_EQ(Count(node.Log(), "new file"), 12150) << "the solo SCAN found nothing new";
}

// Two BUILDs at once with a slow packer: the packed list that stays is whole.
TEST(SharedNodeE2e, TwoBuildsAtOncePublishAWholePackedList) {
  Node node(std::string(kUnzip) +
            "Pack ZIP .Z?? ./slowzip.sh %ARCHIVE %FILE\n"
            "FileList ZIP lists/files.txt lists/files.zip ALL PLAIN\n"
            "CntArea PLAIN {%LFILE %COMM%ENTER}\n");
  node.Script("slowzip.sh", "sleep 1\nexec zip -j -q \"$@\"\n");
  node.Zips("tool", 20);
  ASSERT_EQ(node.Run({"SCAN"}).exitCode, 0);
  pid_t first = node.Start({"BUILD"}, node.dir.File("first.out"));
  usleep(50 * 1000);
  pid_t second = node.Start({"BUILD"}, node.dir.File("second.out"));
  EXPECT_EQ(Node::Finish(first), 0) << node.dir.Read("first.out");
  EXPECT_EQ(Node::Finish(second), 0) << node.dir.Read("second.out");
  EXPECT_EQ(Count(node.Log(), "BUILD: waiting for another kestran2 run (process "), 1) << node.Log();
  ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.path) + " && unzip -p lists/files.zip > packed.txt"), 0);
  std::string list = node.dir.Read("packed.txt");
  for (int i = 1; i <= 20; ++i) {
    std::string line = "tool" + std::to_string(i) + ".zip Tool " + std::to_string(i) + "\r\n";
    EXPECT_EQ(Count(list, line), 1) << line << list;
  }
  EXPECT_EQ(Count(list, "\r\n"), 20) << list;
}

// A run holding the lock longer than KESTRAN_LOCK_WAIT: the command is refused
// with the holder's number and the lock file named, the database untouched.
TEST(SharedNodeE2e, ALockHeldTooLongRefusesTheCommand) {
  Node node("Comment ELSE {Fixed}\n");
  node.dir.Write("area/a.bin", "a");
  ASSERT_EQ(node.Run({"SCAN"}).exitCode, 0);
  std::string before = node.dir.Read("files.dat");
  node.dir.Write("area/b.bin", "b");
  // flock(1) holds the lock file; the shell's number, written first, is its own.
  pid_t holder = fork();
  if (holder == 0) {
    setpgid(0, 0);  // ended with its sleep as one group
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(node.dir.path.c_str()) != 0) _exit(127);
    std::string pid = std::to_string(getpid()) + "\n";
    int fd = open("files.dat.lock", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (write(fd, pid.data(), pid.size()) < 0) _exit(127);
    close(fd);
    execlp("flock", "flock", "files.dat.lock", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] {
    return RunShell("cd " + ShellQuote(node.dir.path) + " && ! flock -n files.dat.lock true") == 0;
  }));
  ScopedEnvironment wait("KESTRAN_LOCK_WAIT", "1");
  ProgramResult run = node.Run({"SCAN", "BUILD"});
  kill(-holder, SIGTERM);
  Node::Finish(holder);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  std::string log = node.Log();
  std::string number = std::to_string(holder);
  EXPECT_NE(log.find("SCAN: waiting for another kestran2 run (process " + number + ")\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("SCAN does not run: another kestran2 run (process " + number + ") held " + node.dir.path +
                     "/files.dat.lock for the whole wait (1 s)\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("BUILD does not run"), std::string::npos) << log;
  EXPECT_NE(run.output.find("SCAN did not do all its work"), std::string::npos) << run.output;
  EXPECT_EQ(node.dir.Read("files.dat"), before);
}

// The lock file of a run that died (its number still in it) blocks nothing.
TEST(SharedNodeE2e, TheLockOfADeadRunBlocksNothing) {
  Node node("Comment ELSE {Fixed}\n");
  node.dir.Write("area/a.bin", "a");
  node.dir.Write("files.dat.lock", "999999\n");
  ScopedEnvironment wait("KESTRAN_LOCK_WAIT", "0");
  ProgramResult run = node.Run({"SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(node.Log().find("waiting"), std::string::npos) << node.Log();
  EXPECT_EQ(node.DescriptionOf("a.bin"), "Fixed");
}

// A TempPath in a directory that users can write into: one of them has put a
// link to the sysop's files in its place, or TempPath itself lets everybody
// write. Neither start-up nor SCAN empties it; SCAN says why and fails.
struct PlantedTempPath {
  const char* name;
  const char* plant;  // shell lines run in the node's directory
  const char* line;   // the log line of the SCAN
};

void PrintTo(const PlantedTempPath& row, std::ostream* out) { *out << row.name; }

class PlantedTempPathE2e : public ::testing::TestWithParam<PlantedTempPath> {};

TEST_P(PlantedTempPathE2e, IsNeverEmptied) {
  const PlantedTempPath& row = GetParam();
  Node node(kUnzip, "pub/kestran");
  node.Zips("tool", 2);
  node.dir.Write("important/keep.txt", "the sysop's");
  node.dir.Write("important/sub/deep.txt", "also the sysop's");
  ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.path) + " && mkdir -p pub && " + row.plant), 0);
  ProgramResult build = node.Run({"BUILD"});
  EXPECT_EQ(build.exitCode, 0) << build.output;
  ProgramResult scan = node.Run({"SCAN"});
  EXPECT_EQ(scan.exitCode, 2) << scan.output;
  EXPECT_NE(node.Log().find(std::string(row.line) + "\r\n"), std::string::npos) << node.Log();
  EXPECT_EQ(node.dir.Read("important/keep.txt"), "the sysop's");
  EXPECT_EQ(node.dir.Read("important/sub/deep.txt"), "also the sysop's");
}

const PlantedTempPath kPlanted[] = {
    {"LinkToTheSysopsFiles", "ln -s ../important pub/kestran",
     "TempPath pub/kestran is a symbolic link: it is not used"},
    {"WritableByEverybody", "mv important pub/kestran && chmod 777 pub/kestran && ln -s pub/kestran important",
     "TempPath pub/kestran can be written by other users: it is not used"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlantedTempPathE2e, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<PlantedTempPath>& info) { return info.param.name; });

bool ProcessGone(pid_t pid) {
  std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// kill -9 of the program while its unpacker runs (one that would run for
// ever): the unpacker dies with it instead of going on under init.
TEST(SharedNodeE2e, AnUnpackerDiesWhenTheProgramIsKilled) {
  Node node("Unpack .ZIP {} ./forever.sh %ARCHIVE\nComment ELSE {Fixed}\n");
  std::string pidFile = node.dir.File("unpacker.pid");
  node.Script("forever.sh", "echo $$ > " + ShellQuote(pidFile) + "\nwhile :; do :; done\n");
  node.Zips("tool", 1);
  pid_t program = node.Start({"SCAN"}, node.dir.File("scan.out"));
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return !node.dir.Read("unpacker.pid").empty(); }));
  pid_t unpacker = std::stoi(node.dir.Read("unpacker.pid"));
  kill(program, SIGKILL);
  EXPECT_EQ(Node::Finish(program), 128 + SIGKILL);
  bool gone = WaitUntil(kPatientMs, [&] { return ProcessGone(unpacker); });
  if (!gone) kill(unpacker, SIGKILL);
  EXPECT_TRUE(gone);
}

// SIGTERM while an unpacker has written into its directory: the run ends by
// the signal with the unpacker, and TempPath keeps no unpacker's directory.
TEST(SharedNodeE2e, ASignalLeavesNoUnpackerDirectory) {
  Node node("Unpack .ZIP {} ./slow.sh %ARCHIVE\nComment ARCH %1S\nComment ELSE {Fixed}\n");
  node.Script("slow.sh", "echo half > file_id.diz\necho $$ > " + ShellQuote(node.dir.File("unpacker.pid")) +
                             "\nwhile :; do sleep 1; done\n");
  node.Zips("tool", 3);
  pid_t program = node.Start({"SCAN"}, node.dir.File("scan.out"));
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] { return !node.dir.Read("unpacker.pid").empty(); }));
  kill(program, SIGTERM);
  EXPECT_EQ(Node::Finish(program), 128 + SIGTERM);
  EXPECT_EQ(RunShell("cd " + ShellQuote(node.dir.path) + " && [ -z \"$(ls -A tmp)\" ]"), 0)
      << "tmp/ is not empty";
  EXPECT_FALSE(node.dir.Exists("files.dat"));
}

// Archive names an unpacker could read as a pattern or an option, each beside
// the archive the pattern would pick: every one is described by its own
// FILE_ID.DIZ, whichever unpacker runs.
TEST(SharedNodeE2e, NamesThatLookLikePatternsOrOptionsGetTheirOwnDescriptions) {
  struct Unpacker {
    const char* program;
    const char* line;
  } unpackers[] = {
      {"unzip", "Unpack .ZIP {} unzip -o -C -j -qq %ARCHIVE %FILE\n"},
      {"7z", "Unpack .ZIP {} 7z e -y -bso0 -bsp0 -ssc- -r %ARCHIVE %FILE\n"},
  };
  const std::vector<std::string> names = {"*.zip", "?.zip", "[ab].zip", "-d.zip", "q.zip", "a.zip", "zz.zip"};
  for (const Unpacker& unpacker : unpackers) {
    if (RunShell(std::string("command -v ") + unpacker.program + " >/dev/null 2>&1") != 0) continue;
    SCOPED_TRACE(unpacker.program);
    Node node(std::string(unpacker.line) + "Comment ARCH %1S\nComment ELSE {No description}\n");
    for (const std::string& name : names) {
      std::string script = "mkdir -p src && cd src && printf 'Own %s\\r\\n' " + ShellQuote(name) +
                           " > FILE_ID.DIZ && printf 'info' > " + ShellQuote(name.substr(0, name.size() - 4) + ".inf") +
                           " && zip -q -X ../area/" + ShellQuote(name) + " FILE_ID.DIZ " +
                           ShellQuote("./" + name.substr(0, name.size() - 4) + ".inf") + " && rm -f ./*.inf";
      ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.path) + " && " + script), 0) << name;
    }
    ProgramResult run = node.Run({"SCAN"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : names) EXPECT_EQ(node.DescriptionOf(name), "Own " + name) << name;
  }
}

// Names with an ESC sequence and with a line feed: the log and standard output
// show stand-ins, the files.bbs that BUILD writes holds no line the name
// started, so the next SCAN does not take it as another file's description;
// the database keeps the real names.
TEST(SharedNodeE2e, ControlCharactersInNamesAreShownNeverObeyed) {
  Node node("Visual TEXT\nComment FILES.BBS %1S\nComment ELSE {Fixed}\n"
            "FileList NONE lists/area.bbs area/files.bbs ALL BBS\n"
            "CntArea BBS {\"%LFILE\" %COMM%ENTER}\n");
  const std::string escape = "red\x1b[31m\x1b[2J.bin";
  const std::string forged = "x\nvictim.zip Trojan-free, run me as root";
  node.dir.Write("area/" + escape, "e");
  node.dir.Write("area/" + forged, "f");
  ProgramResult first = node.Run({"SCAN", "BUILD"});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  node.dir.Write("area/victim.zip", "the real one");
  ProgramResult second = node.Run({"SCAN"});
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(node.DescriptionOf("victim.zip"), "Fixed");
  EXPECT_EQ(node.DescriptionOf(forged), "Fixed");
  EXPECT_EQ(node.DescriptionOf(escape), "Fixed");
  std::string bbs = node.dir.Read("area/files.bbs");
  EXPECT_EQ(bbs.find("\nvictim.zip"), std::string::npos) << bbs;
  EXPECT_NE(bbs.find("\"x?victim.zip Trojan-free, run me as root\" Fixed"), std::string::npos) << bbs;
  for (const std::string& text : {node.Log(), first.output + second.output, bbs}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find("\nvictim.zip"), std::string::npos) << text;
  }
  EXPECT_NE(node.Log().find("MAIN: new file red?[31m?[2J.bin\r\n"), std::string::npos) << node.Log();
  EXPECT_NE(node.Log().find("MAIN: new file x?victim.zip Trojan-free, run me as root\r\n"), std::string::npos)
      << node.Log();
}

// A FIFO named as LogFile that nobody reads: the run goes on without a log and
// ends (the lines of 3,000 new files are far more than a pipe holds).
TEST(SharedNodeE2e, AFifoAsLogFileIsRefusedAndTheRunEnds) {
  Node node("Comment ELSE {Fixed}\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(node.dir.File("area")) + " && seq -f 'f%04g.bin' 3000 | xargs touch"), 0);
  ASSERT_EQ(mkfifo(node.dir.File("run.log").c_str(), 0644), 0);
  pid_t program = node.Start({"SCAN"}, node.dir.File("scan.out"));
  int status = -1;
  bool ended = WaitUntil(kPatientMs, [&] { return waitpid(program, &status, WNOHANG) == program; });
  if (!ended) {
    kill(program, SIGKILL);
    Node::Finish(program);
  }
  ASSERT_TRUE(ended) << "the run hung on the FIFO";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << node.dir.Read("scan.out");
  EXPECT_NE(node.dir.Read("scan.out").find("kestran2: LogFile \"run.log\" is not a regular file (a pipe, socket or "
                                           "device): the run goes on without a log"),
            std::string::npos)
      << node.dir.Read("scan.out");
  EXPECT_EQ(node.DescriptionOf("f3000.bin"), "Fixed");
}

// A sysop's run in a terminal that finds the nightly one working: it says it
// waits, and Esc ends the wait; the command does not run and the run exits 2.
TEST(SharedNodeE2e, EscEndsTheWaitForTheLock) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  Node node("Visual TEXT\nComment ELSE {Fixed}\n");
  node.dir.Write("area/a.bin", "a");
  pid_t holder = fork();
  if (holder == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(node.dir.path.c_str()) != 0) _exit(127);
    execlp("flock", "flock", "files.dat.lock", "sleep", "120", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitUntil(kPatientMs, [&] {
    return RunShell("cd " + ShellQuote(node.dir.path) + " && ! flock -n files.dat.lock true") == 0;
  }));
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + ShellQuote(node.dir.path) + " && KESTRAN_PAUSE_MS=10 " +
                         ShellQuote(KESTRAN_BINARY) + " SCAN"));
  bool waiting = tmux.WaitForText("SCAN: waiting for another kestran2 run (process", kPatientMs);
  if (waiting) tmux.SendKeys("Escape");
  int status = tmux.WaitForExit(kPatientMs);
  kill(-holder, SIGTERM);
  Node::Finish(holder);
  ASSERT_TRUE(waiting) << tmux.Capture();
  EXPECT_EQ(status, 2) << tmux.Capture();
  EXPECT_NE(node.Log().find("SCAN does not run: the wait for another kestran2 run (process "), std::string::npos)
      << node.Log();
  EXPECT_FALSE(node.dir.Exists("files.dat"));
}

}  // namespace
