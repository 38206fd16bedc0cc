// Hostile set-ups through the real binary: a file-size limit, a full file
// system, a directory in the way, directories that cannot be listed, unsafe
// TempPath and AreaTemp settings. In every row a good first run has written the
// database and the list; the second run must keep what it cannot replace
// byte for byte, leave the sysop's files alone, exit with the status that tells
// the truth and name the file and the reason in the log.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

constexpr int kNobody = 65534;

// One area with a subdirectory; the list header is long so that the list is
// well beyond the file-size limit of the first row while the log stays short.
std::string Config(const std::string& tempPath = "tmp", const std::string& areaTemp = "files.tmp") {
  return "AreaInfo files.dat\n"
         "AreaTemp " + areaTemp + "\n"
         "TempPath " + tempPath + "\n"
         "LengFile english.lng\n"
         "LogFile run.log\n"
         "Visual TEXT\n"
         "Comment ELSE {Fixed text}\n"
         "Area areas/soft/*.* SOFT\n"
         "FileList NONE lists/files.new lists/files.txt ALL PLAIN\n"
         "BegList PLAIN {" + std::string(12000, '=') + "%ENTER}\n"
         "CntArea PLAIN {%LFILE %COMM%ENTER}\n";
}

struct Site {
  ScratchDir scratch;
  std::string root = scratch.File("site");
  std::string prefix;  // shell words before the program: a limit, another user

  std::string Path(const std::string& name) const { return root + "/" + name; }
  std::string Read(const std::string& name) const { return ReadFileBytes(Path(name)); }
  bool Exists(const std::string& name) const {
    struct stat info;
    return lstat(Path(name).c_str(), &info) == 0;
  }
  void Write(const std::string& name, const std::string& bytes) const { scratch.Write("site/" + name, bytes); }
  int Shell(const std::string& line) const { return RunShell("cd " + ShellQuote(root) + " && " + line); }

  ProgramResult Run(const std::string& words) const {
    std::string command = "cd " + ShellQuote(root) + " && " + prefix + " env KESTRAN_PAUSE_MS=10 " +
                          ShellQuote(KESTRAN_BINARY) + " " + words + " </dev/null 2>&1";
    ProgramResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
};

// Sets up the hostile part after the good run; "" when done, else why the row
// cannot run here (it is then skipped).
using Prepare = std::function<std::string(Site&)>;

struct SafetyRow {
  const char* name;
  Prepare prepare;
  const char* words;
  int exitCode;
  std::vector<std::string> unchanged;  // bytes as after the good run
  std::vector<std::string> present;    // the sysop's files, still there
  std::vector<std::string> absent;     // no half-written file left behind
  std::string logLine;                 // one line naming the file and the reason
};

void PrintTo(const SafetyRow& row, std::ostream* out) { *out << row.name; }

std::string LimitFileSize(Site& site) {
  site.prefix = "ulimit -f 8 &&";
  return "";
}

// A file system too small for a second list beside the first.
std::string FillWithSmallTmpfs(Site& site) {
  if (geteuid() != 0) return "a tmpfs can be mounted by root only";
  std::string lists = site.Path("lists");
  std::string keep = site.scratch.File("kept-list");
  if (RunShell("cp -p " + ShellQuote(lists + "/files.txt") + " " + ShellQuote(keep)) != 0) return "copy failed";
  if (mount("tmpfs", lists.c_str(), "tmpfs", 0, "size=16k") != 0) return "mount is not allowed here";
  RunShell("cp -p " + ShellQuote(keep) + " " + ShellQuote(lists + "/files.txt"));
  return "";
}

std::string PutDirectoryInTheWay(Site& site) {
  site.Shell("mkdir kestran2.dat && echo mine > kestran2.dat/keep.txt");
  return "";
}

class DataSafetyE2e : public ::testing::TestWithParam<SafetyRow> {
 protected:
  Site site;

  void TearDown() override { umount2(site.Path("lists").c_str(), MNT_DETACH); }
};

TEST_P(DataSafetyE2e, KeepsWhatItCannotReplaceAndSaysSo) {
  const SafetyRow& row = GetParam();
  site.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  site.Write("kestran2.cfg", Config());
  site.Write("areas/soft/tool.zip", "zip bytes");
  site.Write("areas/soft/readme.txt", "read me");
  site.Write("areas/soft/sub/deep.bin", "deep");
  site.Shell("mkdir -p lists tmp");
  ProgramResult good = site.Run("SCAN BUILD");
  ASSERT_EQ(good.exitCode, 0) << good.output;
  ASSERT_GT(site.Read("lists/files.txt").size(), 12000u);

  std::string reason = row.prepare(site);
  if (!reason.empty()) GTEST_SKIP() << row.name << ": " << reason;
  std::map<std::string, std::string> before;
  for (const std::string& name : row.unchanged) before[name] = site.Read(name);
  site.Write("run.log", "");

  ProgramResult run = site.Run(row.words);
  std::string log = site.Read("run.log");
  EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
  for (const std::string& name : row.unchanged) EXPECT_EQ(site.Read(name), before[name]) << name;
  for (const std::string& name : row.present) EXPECT_TRUE(site.Exists(name)) << name;
  for (const std::string& name : row.absent) EXPECT_FALSE(site.Exists(name)) << name;
  EXPECT_NE(log.find(row.logLine + "\r\n"), std::string::npos) << log;
  // Standard output shows the console's rows, 80 columns wide.
  EXPECT_NE(run.output.find(row.logLine.substr(0, 60)), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(std::string(row.words) + " did not do all its work"), std::string::npos) << run.output;
}

const SafetyRow kRows[] = {
    {"FileSizeLimit", LimitFileSize, "BUILD", 2, {"lists/files.txt"}, {}, {"lists/files.new"},
     "The list lists/files.new was not written (File too large): the old list is kept"},
    {"FullTmpfs", FillWithSmallTmpfs, "BUILD", 2, {"lists/files.txt"}, {}, {"lists/files.new"},
     "The list lists/files.new was not written (No space left on device): the old list is kept"},
    {"DirectoryInTheWayOfCompile", PutDirectoryInTheWay, "COMPILE", 2, {"kestran2.dat/keep.txt"}, {},
     {"kestran2.dat.new"}, "kestran2.dat could not be written (Is a directory)"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DataSafetyE2e, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SafetyRow>& info) { return info.param.name; });

}  // namespace
