// Hostile set-ups through the real binary: a file-size limit, a full file
// system, a directory in the way, directories that cannot be listed, unsafe
// TempPath and AreaTemp settings. In every row a good first run has written the
// database and the list; the second run must keep what it cannot replace
// byte for byte, leave the sysop's files alone, exit with the status that tells
// the truth and name the file and the reason in the log.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

  std::string shm = "/dev/shm/kestran-safety-" + std::to_string(getpid()) + ".tmp";

  std::string Path(const std::string& name) const { return name[0] == '/' ? name : root + "/" + name; }
  // A row's text with {site} for the site's directory and {shm} for a name on /dev/shm.
  std::string Expand(std::string text) const {
    for (auto [mark, value] : {std::pair<std::string, std::string>{"{site}", root}, {"{shm}", shm}}) {
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), value);
    }
    return text;
  }
  std::string Read(const std::string& name) const { return ReadFileBytes(Path(name)); }
  bool Exists(const std::string& name) const {
    struct stat info;
    return lstat(Path(name).c_str(), &info) == 0;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = Path(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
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

// New files with long descriptions (from a files.bbs), a database over the
// limit while the file beside it and the log stay under it: the database
// fails as it is finished, after that file was.
std::string LimitFileSizeBelowTheDatabase(Site& site) {
  site.Shell("for i in $(seq 100 199); do printf x > areas/soft/f$i.bin; "
             "printf 'f%s.bin %0200d\\r\\n' $i 7 >> areas/soft/files.bbs; done");
  std::string config = Config();
  config.insert(config.find("Comment ELSE"), "Comment FILES.BBS {%1S}\n");
  site.Write("kestran2.cfg", config);
  site.prefix = "ulimit -f 16 &&";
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

// Root reads every directory: the program then runs as "nobody", who owns the site.
std::string LockSubdirectory(Site& site) {
  if (geteuid() == 0) {
    if (RunShell("command -v setpriv >/dev/null 2>&1") != 0) return "running as root without setpriv";
    site.prefix = "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
                  " --clear-groups";
    if (chmod(site.scratch.path.c_str(), 0755) != 0 ||
        RunShell("chown -R " + std::to_string(kNobody) + ":" + std::to_string(kNobody) + " " +
                 ShellQuote(site.root)) != 0)
      return "the site cannot be given to nobody";
  }
  chmod(site.Path("areas/soft/sub").c_str(), 0);
  return "";
}

std::string RemoveAreaDirectory(Site& site) {
  site.Shell("mv areas/soft areas/away");
  return "";
}

// TempPath in a subdirectory of the area, where the sysop keeps a file.
std::string PutTempPathInsideTheArea(Site& site) {
  site.Write("areas/soft/tmp/keep.txt", "mine");
  site.Write("kestran2.cfg", Config("areas/soft/tmp"));
  return "";
}

std::string PutAreaTempOnDevShm(Site& site) {
  struct stat here, shm;
  if (stat(site.root.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
      access("/dev/shm", W_OK) != 0)
    return "no writable second file system at /dev/shm";
  site.Write("kestran2.cfg", Config("tmp", site.shm));
  return "";
}

class DataSafetyE2e : public ::testing::TestWithParam<SafetyRow> {
 protected:
  Site site;

  void TearDown() override {
    umount2(site.Path("lists").c_str(), MNT_DETACH);
    chmod(site.Path("areas/soft/sub").c_str(), 0755);
    unlink(site.shm.c_str());
  }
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
  for (const std::string& name : row.absent) EXPECT_FALSE(site.Exists(site.Expand(name))) << name;
  std::string line = site.Expand(row.logLine);
  EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << log;
  // Standard output shows the console's rows, 80 columns wide.
  EXPECT_NE(run.output.find(line.substr(0, 60)), std::string::npos) << run.output;
  bool toldFailed = run.output.find(std::string(row.words) + " did not do all its work") != std::string::npos;
  EXPECT_EQ(toldFailed, row.exitCode == 2) << run.output;
}

const SafetyRow kRows[] = {
    {"FileSizeLimit", LimitFileSize, "BUILD", 2, {"lists/files.txt"}, {}, {"lists/files.new"},
     "The list lists/files.new was not written (File too large): the old list is kept"},
    {"FullTmpfs", FillWithSmallTmpfs, "BUILD", 2, {"lists/files.txt"}, {}, {"lists/files.new"},
     "The list lists/files.new was not written (No space left on device): the old list is kept"},
    {"DatabaseOverTheSizeLimit", LimitFileSizeBelowTheDatabase, "SCAN", 2, {"files.dat", "files.dat.extra"}, {},
     {"files.tmp", "files.dat.extra.tmp"}, "Writing files.tmp failed (disk full or not writable): files.dat is left as it was"},
    {"DirectoryInTheWayOfCompile", PutDirectoryInTheWay, "COMPILE", 2, {"kestran2.dat/keep.txt"}, {},
     {"kestran2.dat.new"}, "kestran2.dat could not be written (Is a directory)"},
    // Directories that cannot be listed keep the area's records; the database is
    // still written, so SCAN did its job.
    {"UnreadableSubdirectory", LockSubdirectory, "SCAN", 0, {"files.dat"}, {}, {"files.tmp"},
     "{site}/areas/soft/sub cannot be listed (Permission denied): the area's stored files are kept"},
    {"MissingAreaDirectory", RemoveAreaDirectory, "SCAN", 0, {"files.dat"}, {"areas/away/tool.zip"},
     {"files.tmp"}, "{site}/areas/soft cannot be listed (No such file or directory): the area's stored files are kept"},
    {"TempPathInsideAnArea", PutTempPathInsideTheArea, "SCAN", 2, {"files.dat", "areas/soft/tmp/keep.txt"},
     {"areas/soft/tmp/keep.txt"}, {"files.tmp"}, "TempPath areas/soft/tmp is not safe to empty: it is not used"},
    {"AreaTempOnDevShm", PutAreaTempOnDevShm, "SCAN", 2, {"files.dat"}, {}, {"{shm}"},
     "AreaTemp {shm} is not on the file system of AreaInfo files.dat: SCAN does not run"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DataSafetyE2e, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SafetyRow>& info) { return info.param.name; });

}  // namespace

namespace {

// A site whose configuration is the text file only.
void WriteSite(const Site& site, const std::string& config) {
  site.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  site.Write("kestran2.cfg", config);
  site.Shell("mkdir -p lists tmp");
}

// A log of 4 GiB or more: new lines go to its end, not over the middle.
TEST(DataSafetyE2eLog, LinesGoToTheEndOfALogOf4GiB) {
  Site site;
  WriteSite(site, Config());
  const off_t big = off_t{1} << 32;
  site.Write("run.log", "");
  ASSERT_EQ(truncate(site.Path("run.log").c_str(), big), 0);  // sparse: no 4 GiB written
  ProgramResult run = site.Run("BUILD");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  struct stat info;
  ASSERT_EQ(stat(site.Path("run.log").c_str(), &info), 0);
  ASSERT_GT(info.st_size, big);
  int fd = open(site.Path("run.log").c_str(), O_RDONLY);
  std::string tail(static_cast<size_t>(info.st_size - big + 1), '\0');
  ASSERT_EQ(pread(fd, tail.data(), tail.size(), big - 1), static_cast<ssize_t>(tail.size()));
  close(fd);
  EXPECT_EQ(tail[0], '\0');  // the old end of the log is untouched
  EXPECT_EQ(tail.rfind("KESTRAN 2.0", 1), 1u) << tail;
  EXPECT_NE(tail.find("lists/files.new: done"), std::string::npos) << tail;
  unlink(site.Path("run.log").c_str());
}

// An Area path longer than a stored path holds is refused by COMPILE and never
// walked cut: its first 255 bytes name an existing directory that is not the area.
TEST(DataSafetyE2eLongPath, AnAreaPathBeyond255BytesIsRefusedAndNeverWalkedCut) {
  Site site;
  std::string cut = "areas/" + std::string(249, 'x');
  WriteSite(site, Config() + "Area " + cut + "/" + std::string(59, 'y') + "/*.* LONG\n");
  site.Write("areas/soft/tool.zip", "zip bytes");
  site.Write(cut + "/other.bin", "not the area's");
  ProgramResult run = site.Run("COMPILE SCAN");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_FALSE(site.Exists("kestran2.dat"));
  std::string log = site.Read("run.log");
  EXPECT_NE(log.find("kestran2.cfg, line 12: the Area path is longer than 255 characters: the area is not "
                     "scanned\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("COMPILE did not do all its work"), std::string::npos) << log;
  EXPECT_NE(log.find("cannot be listed (the path is too long)"), std::string::npos) << log;
  std::string database = site.Read("files.dat");
  EXPECT_NE(database.find("tool.zip"), std::string::npos);
  EXPECT_EQ(database.find("other.bin"), std::string::npos);
}

// A working directory of more than 300 bytes: SCAN comes back to it from
// TempPath and BUILD writes the lists there.
TEST(DataSafetyE2eLongPath, AWorkingDirectoryOfManyBytesIsHeld) {
  ScratchDir deep;
  std::string path = deep.path;
  for (int i = 0; i < 3; ++i) path += "/" + std::string(120, static_cast<char>('a' + i));
  ASSERT_EQ(RunShell("mkdir -p " + ShellQuote(path)), 0);
  Site site;
  site.root = path;
  WriteSite(site, Config());
  site.Write("areas/soft/tool.zip", "zip bytes");
  ProgramResult run = site.Run("SCAN BUILD");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(site.Read("files.dat").find("tool.zip"), std::string::npos);
  EXPECT_NE(site.Read("lists/files.txt").find("tool.zip Fixed text"), std::string::npos);
  EXPECT_FALSE(site.Exists("tmp/lists"));
}

}  // namespace
