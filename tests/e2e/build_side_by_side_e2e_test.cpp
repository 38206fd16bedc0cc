// BUILD writes independent lists side by side on the processors the program
// may use: the real binary on one processor and on all of them (taskset)
// writes the same lists and the same log and exits alike; a signal removes
// every list being written and leaves the old ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wait.h"

namespace {

constexpr int kAreas = 24;

std::string AreaName(int k) { return (k < 10 ? "A0" : "A") + std::to_string(k); }

const char* kTemplates =
    "Pack ZIP .Z?? zip -j -q -X %ARCHIVE %FILE\n"
    "BegList PLAIN {Files%ENTER}\n"
    "BegArea PLAIN {[%AREA&32&00] %FCOL&32&04 files %SIZE&32&06K%ENTER}\n"
    "CntArea PLAIN {%LFILE&32&24 %SIZE&32&05 %COMM&32&30%ENTER%FOR(COMM||LFILE){%LFILE&32&24       "
    "%COMM&32&30%ENTER}}\n"
    "EndArea PLAIN {--%ENTER}\n"
    "EndList PLAIN {%FOR(AREA){%NUMB&32&02 %AREA&32&00 }%SUMC&32&05 files %SUMS&32&06K%ENTER}\n"
    "BegList WEB {<html>%ENTER}\n"
    "CntArea WEB {<a href=\"%ULFILE\">%LFILE</a> %COMM%ENTER}\n"
    "EndList WEB {%SUMC&32&01</html>%ENTER}\n";

// Per-area lists, renamed or written in place; a list that cannot be created
// among them; lists of the whole node in CP866, HTML and UTF-8; a new-files
// list of a group; two lists packed into one archive; two lists sharing one
// working file.
std::string FileLists() {
  std::string lines;
  for (int k = 0; k < kAreas; ++k) {
    std::string name = AreaName(k);
    std::string list = "lists/" + name;
    lines += k % 2 == 0 ? "FileList NONE " + list + ".new " + list + ".txt " + name + " PLAIN\n"
                        : "FileList NONE " + list + ".txt " + list + ".txt " + name + " PLAIN\n";
    if (k == 5) lines += "FileList NONE nodir/bad.txt nodir/bad.txt ALL PLAIN\n";
  }
  lines += "FileList NONE lists/all.txt lists/all.txt ALL PLAIN\n"
           "FileList NONE lists/web.new lists/web.html ALL WEB HTML\n"
           "FileList NONE lists/all8.new lists/all8.txt ALL PLAIN UTF8\n"
           "FileList NONE lists/even.txt lists/even.txt EVEN@7 PLAIN\n"
           "FileList ZIP lists/p1.txt lists/packed.zip A01 PLAIN\n"
           "FileList ZIP lists/p2.txt lists/packed.zip A02 PLAIN\n"
           "FileList NONE lists/shared.tmp lists/s1.txt A03 PLAIN\n"
           "FileList NONE lists/shared.tmp lists/s2.txt A04 PLAIN\n";
  return lines;
}

void MakeNode(ScratchDir& dir) {
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  std::string config =
      "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\nLogFile run.log\n"
      "Visual NONE\nComment .TXT %1S\nComment ELSE {Fixed text & more}\n";
  for (int k = 0; k < kAreas; ++k)
    config += "Area a" + std::to_string(k) + "/*.* " + AreaName(k) + (k % 2 == 0 ? " EVEN\n" : "\n");
  dir.Write("kestran2.cfg", config + kTemplates + FileLists());
  std::string script = "set -e; cd " + ShellQuote(dir.path) + "; mkdir -p tmp lists; ";
  script += "for k in $(seq 0 " + std::to_string(kAreas - 1) + "); do mkdir -p a$k; ";
  script += "for i in $(seq 1 $((20 + k * 3))); do printf %${i}s > \"a$k/File <$i> of area $k.bin\"; done; ";
  script += "printf 'Notes of area %s\\nsecond line, long enough to wrap around the field\\n' $k > a$k/README.TXT; ";
  script += "printf x > \"a$k/Файл $k.dat\"; done";
  ASSERT_EQ(RunShell(script), 0);
}

// kestran2 with the processors given to taskset ("" for all of them).
int RunOn(const ScratchDir& dir, const std::string& processors, const std::string& words) {
  std::string runner = processors.empty() ? "" : "taskset -c " + processors + " ";
  return RunShell("cd " + ShellQuote(dir.path) + " && KESTRAN_PAUSE_MS=10 " + runner + ShellQuote(KESTRAN_BINARY) +
                  " " + words + " </dev/null >/dev/null 2>&1");
}

// Every file under lists/ by name, the archive by what it holds.
std::map<std::string, std::string> Lists(const ScratchDir& dir) {
  std::map<std::string, std::string> lists;
  std::string names = dir.File("names.txt");
  RunShell("cd " + ShellQuote(dir.File("lists")) + " && ls > " + ShellQuote(names));
  std::string all = ReadFileBytes(names);
  for (size_t start = 0, end; start < all.size(); start = end + 1) {
    end = all.find('\n', start);
    std::string name = all.substr(start, end - start);
    if (name != "packed.zip") {
      lists[name] = dir.Read("lists/" + name);
      continue;
    }
    RunShell("cd " + ShellQuote(dir.File("lists")) + " && (unzip -Z1 packed.zip; unzip -p packed.zip) > " +
             ShellQuote(names));
    lists[name] = ReadFileBytes(names);
  }
  return lists;
}

// The log from the first list on: what comes before holds the run's time.
std::string LogOfLists(const ScratchDir& dir) {
  std::string log = dir.Read("run.log");
  size_t at = log.find("Building file list");
  return at == std::string::npos ? log : log.substr(at);
}

TEST(BuildSideBySide, OneProcessorAndAllWriteTheSameListsAndLog) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor: nothing to compare";
  ScratchDir dir;
  MakeNode(dir);
  ASSERT_EQ(RunOn(dir, "", "SCAN"), 0);
  std::map<std::string, std::string> lists[2];
  std::string logs[2];
  int exitCodes[2];
  for (int pass = 0; pass < 2; ++pass) {
    RunShell("cd " + ShellQuote(dir.path) + " && rm -f run.log lists/*");
    exitCodes[pass] = RunOn(dir, pass == 0 ? "0" : "", "BUILD");
    lists[pass] = Lists(dir);
    logs[pass] = LogOfLists(dir);
  }
  // The list that cannot be created fails the run; the others are written.
  EXPECT_EQ(exitCodes[0], 2);
  EXPECT_EQ(exitCodes[1], 2);
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_EQ(lists[1].size(), lists[0].size());
  for (const auto& [name, bytes] : lists[0]) EXPECT_EQ(lists[1][name], bytes) << name;
  // kAreas per-area lists, the three of the whole node, the new files, the
  // archive, the two lists of the shared working file.
  EXPECT_EQ(lists[1].size(), static_cast<size_t>(kAreas + 7)) << logs[1];
  EXPECT_NE(lists[1]["all.txt"].find("[A23]   91 files"), std::string::npos) << lists[1]["all.txt"];
  EXPECT_NE(lists[1]["web.html"].find("<a href=\"%D0%A4%D0%B0%D0%B9%D0%BB%207.dat\">Файл 7.dat</a>"),
            std::string::npos);
  EXPECT_NE(lists[1]["packed.zip"].find("p1.txt\np2.txt\n"), std::string::npos) << lists[1]["packed.zip"];
  EXPECT_NE(lists[1]["s2.txt"].find("[A04]"), std::string::npos) << lists[1]["s2.txt"];
  EXPECT_NE(logs[1].find("The list file nodir/bad.txt could not be created"), std::string::npos) << logs[1];
}

// The threads a BUILD of four lists writes on at once.
int ListsAtOnce() {
  cpu_set_t allowed;
  int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  return std::min({processors, 8, 4});
}

// The list files of pid that are FIFOs of dir, by name.
std::vector<std::string> OpenFifos(pid_t pid, const ScratchDir& dir) {
  std::vector<std::string> open;
  for (int k = 0; k < 4; ++k) {
    std::string fifo = dir.File("f" + std::to_string(k) + ".tmp");
    for (int fd = 3; fd < 64; ++fd) {
      char target[4096];
      std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
      ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, static_cast<size_t>(n)) == fifo) open.push_back(fifo);
    }
  }
  return open;
}

// Four lists whose working files are FIFOs nobody reads: every list being
// written stands still, just created or in its FIFO, when SIGTERM comes.
TEST(BuildSideBySide, SigtermRemovesEveryListBeingWrittenAndKeepsTheOldOnes) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  std::string config =
      "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\nLogFile run.log\n"
      "Visual NONE\nComment ELSE {Fixed text}\nArea big/*.* BIG\nCntArea L {%LFILE&32&60%ENTER}\n";
  for (int k = 0; k < 4; ++k) {
    std::string n = std::to_string(k);
    config += "FileList NONE f" + n + ".tmp f" + n + ".txt ALL L\n";
    dir.Write("f" + n + ".txt", "OLD " + n);
  }
  dir.Write("kestran2.cfg", config);
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.path) + " && mkdir -p tmp big && for i in $(seq 1 2000); do : > big/f$i; "
                     "done"), 0);
  ASSERT_EQ(RunOn(dir, "", "SCAN"), 0);
  for (int k = 0; k < 4; ++k) ASSERT_EQ(mkfifo(dir.File("f" + std::to_string(k) + ".tmp").c_str(), 0644), 0);

  // Each list file stands open a while before it is written: SIGTERM comes in
  // the moment after its creation, where it must be removed already.
  std::vector<std::string> environment = {"KESTRAN_TEST_CREATED_PAUSE_MS=5000"};
  for (char** variable = environ; *variable != nullptr; ++variable) environment.push_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(KESTRAN_BINARY), const_cast<char*>("BUILD"), nullptr};
  pid_t build = fork();
  if (build == 0) {
    if (chdir(dir.path.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execve(KESTRAN_BINARY, argv, envp.data());
    _exit(127);
  }
  std::vector<std::string> writing;
  bool allBegun = WaitUntil(kPatientMs, [&] {
    writing = OpenFifos(build, dir);
    return static_cast<int>(writing.size()) >= ListsAtOnce();
  });
  kill(build, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(build, &status, 0), build);
  ASSERT_TRUE(allBegun) << writing.size() << " lists begun";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  for (const std::string& fifo : writing) {
    struct stat info;
    EXPECT_NE(lstat(fifo.c_str(), &info), 0) << fifo << " is left";
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dir.Read("f" + std::to_string(k) + ".txt"), "OLD " + std::to_string(k));
  EXPECT_NE(dir.Read("run.log").find("Ended by SIGTERM"), std::string::npos) << dir.Read("run.log");
}

}  // namespace
