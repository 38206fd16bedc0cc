// COMPILE SCAN BUILD through the real binary on an area tree whose file names
// would do harm if any of them reached a shell: blanks, quotes, ";", "|", "&",
// "$( )", back-quotes, a leading "-", newlines, very long names, bytes that are
// not UTF-8, names that differ only in case. Only unzip and zip may run, the
// names reach them unchanged, and nothing outside the database, the lists, the
// log and TempPath changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"
#include "e2e/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

// Each would leave a file "pwned-..." in the scratch tree if a shell saw it,
// whether the shell ran in the site, in its TempPath or in a subdirectory.
const char* const kShellNames[] = {
    "semi;cd ..;touch pwned-semi;cd ..;touch pwned-semi;.zip",
    "pipe|touch pwned-pipe|.zip",
    "amp&touch pwned-amp&.zip",
    "$(touch pwned-subst;cd ..;touch pwned-subst).zip",
    "`touch pwned-tick;cd ..;touch pwned-tick`.zip",
    "-o;touch pwned-dash.zip",
    "new\nline;touch pwned-newline.zip",
    "quote'$(touch pwned-quote)'\".zip",
};

std::string LongName() { return std::string(251, 'L') + ".txt"; }
std::string LongDirectory(char c) { return std::string(250, c); }

class HostileNamesE2e : public ::testing::Test {
 protected:
  ScratchDir scratch;  // the site is one level down, so "cd .." stays inside
  std::string site;

  void SetUp() override {
    site = scratch.File("site");
    Site("english.lng", ReadHostFile(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    Site("kestran2.cfg",
         "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
         "LogFile kestran2.log\nVisual NONE\n"
         "Unpack .ZIP .Z?? unzip -o -C -j -qq %ARCHIVE file_id.diz\n"
         "Pack ZIP .Z?? zip -j -q %ARCHIVE %FILE\n"
         "Comment ARCH %1S\nComment .TXT %1S\nComment ELSE {No description}\n"
         "Area areas/*.* HOSTILE\n"
         "FileList NONE lists/files.new lists/files.txt ALL PLAIN\n"
         "FileList ZIP lists/packed.txt lists/packed.zip ALL PLAIN\n"
         "BegList PLAIN {Files%ENTER}\nBegArea PLAIN {Area %AREA&32&00%ENTER}\n"
         "CntArea PLAIN {<%LFILE> %SIZE&32&06 %COMM%ENTER}\nEndArea PLAIN %ENTER\n"
         "EndList PLAIN {%SUMC&48&03 files%ENTER}\n");
    fs::create_directories(site + "/lists");
    fs::create_directories(site + "/areas");
  }

  void Site(const std::string& name, const std::string& bytes) { scratch.Write("site/" + name, bytes); }

  static std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // A real ZIP archive holding a file_id.diz, made under a plain name and
  // renamed to the hostile one, so no shell ever sees that name here either.
  void Zip(const std::string& name, const std::string& diz) {
    scratch.Write("pack/file_id.diz", diz);
    std::string made = scratch.File("pack/made.zip");
    ASSERT_EQ(RunShell("cd " + ShellQuote(scratch.File("pack")) + " && zip -q -X made.zip file_id.diz"), 0);
    fs::rename(made, site + "/areas/" + name);
  }

  // The skipped parts of the site: what the run may write.
  std::map<std::string, TreeEntry> Snapshot() const {
    return SnapshotTree(scratch.path, {"site/tmp", "site/files.dat", "site/files.tmp", "site/lists",
                                       "site/kestran2.log", "site/kestran2.dat", "site/files.dat.lock",
                                       "site/files.dat.extra"});
  }

  std::vector<std::string> PwnedFiles() const {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(scratch.path, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->path().filename().string().rfind("pwned-", 0) == 0) found.push_back(it->path().string());
    }
    return found;
  }
};

TEST_F(HostileNamesE2e, CompileScanBuildRunNothingButTheArchiversAndTouchNothingElse) {
  std::vector<std::string> listed;  // names as they are on disk, all valid CP866
  for (const char* name : kShellNames) {
    Zip(name, std::string("Described: ") + name);
    listed.push_back(name);
  }
  const std::vector<std::string> plain = {
      "blank name.txt", "-rf", "--help.zip", "%ENTER%AREA%FILE.txt", "star*.txt", "q?.txt",
      "[ab].txt", "back\\slash.txt", "Case.txt", "CASE.TXT", "case.txt",
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt", LongName()};
  for (size_t i = 0; i < plain.size(); ++i) {
    Site("areas/" + plain[i], "Text of file " + std::to_string(i) + std::string(i, '.') + "\r\n");
    listed.push_back(plain[i]);
  }
  // A multi-volume group under a hostile base name.
  Zip("vol $(touch pwned-vol).zip", "Volumes");
  Site("areas/vol $(touch pwned-vol).z00", "second part");
  Site("areas/vol $(touch pwned-vol).z01", "third part");
  listed.insert(listed.end(), {"vol $(touch pwned-vol).zip", "vol $(touch pwned-vol).z00",
                               "vol $(touch pwned-vol).z01"});
  // A hostile directory name, and a tree so deep that its last level does not
  // fit the host's path limit (4096 bytes with the zero): the level above it
  // ends 250 bytes and a "/" short of where the walk stops.
  Site("areas/dir;touch pwned-dir/inner `touch pwned-inner`.txt", "inner\r\n");
  listed.push_back("inner `touch pwned-inner`.txt");
  char real[4096];
  ASSERT_NE(realpath((site + "/areas").c_str(), real), nullptr);
  int room = 4092 - 250 - static_cast<int>(std::string(real).size() + 1);
  std::string deep = "areas";
  for (char level = 'e'; room > 0; ++level) {
    int length = room > 256 ? 200 : room - 1;  // a last level of 55 to 255 bytes
    deep += "/" + std::string(static_cast<size_t>(length), level);
    room -= length + 1;
  }
  Site(deep + "/reachable.txt", "deep\r\n");
  listed.push_back("reachable.txt");
  fs::create_directories(site + "/" + deep + "/" + LongDirectory('d'));
  // Names that are not listed: not UTF-8, not CP866, hidden, files.bbs; entries
  // that are no regular files.
  Site("areas/bad\xff\xfe.txt", "x");
  Site("areas/\xe6\x97\xa5\xe6\x9c\xac.txt", "x");
  Site("areas/.hidden", "x");
  Site("areas/FILES.BBS", "x");
  // Not regular files: reading them would never end.
  ASSERT_EQ(mkfifo((site + "/areas/fifo.txt").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", site + "/areas/zero.txt");

  auto before = Snapshot();
  ProgramResult run = RunKestran(site, {"COMPILE", "SCAN", "BUILD"});
  auto after = Snapshot();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TreeDifferences(before, after), "");
  EXPECT_EQ(PwnedFiles(), std::vector<std::string>{});

  StoredDatabase db = ParseDatabase(scratch.Read("site/files.dat"));
  ASSERT_TRUE(db.whole);
  ASSERT_EQ(db.areas.size(), 1u);
  std::set<std::string> stored;
  for (const StoredFile& file : db.areas[0].files) stored.insert(file.longName);
  std::set<std::string> expected;
  for (const std::string& name : listed) expected.insert(name);
  expected.erase("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt");
  expected.insert("\x8f\xe0\xa8\xa2\xa5\xe2.txt");  // the same name in CP866
  EXPECT_EQ(stored, expected);

  // The unpacker got each archive under its own name.
  for (const StoredFile& file : db.areas[0].files) {
    for (const char* name : kShellNames) {
      if (file.longName == name) {
        EXPECT_EQ(file.description, std::string("Described: ") + name);
      }
    }
    if (file.longName == "vol $(touch pwned-vol).z01") {
      EXPECT_EQ(file.description, "Volumes [3/3]");
    }
  }

  std::string list = scratch.Read("site/lists/files.txt");
  // A list shows a name's control characters (the line feed) as "?".
  for (std::string name : expected) {
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    EXPECT_NE(list.find("<" + name + ">"), std::string::npos) << name;
  }
  EXPECT_NE(list.find("0" + std::to_string(expected.size()) + " files"), std::string::npos) << list;
  EXPECT_EQ(RunShell("unzip -l " + ShellQuote(scratch.File("site/lists/packed.zip")) +
                     " | grep -q packed.txt"),
            0);

  // Every file left out is named in the log.
  std::string log = scratch.Read("site/kestran2.log");
  EXPECT_NE(log.find("areas/bad??.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("areas/??.txt"), std::string::npos) << log;
  EXPECT_NE(log.find(LongDirectory('d')), std::string::npos) << log;
}

// An archive whose file_id.diz is a symbolic link to a file elsewhere (zip -y
// stores the link, unzip makes it again): the link is not read, so the file it
// points to never becomes a description in a published list.
TEST_F(HostileNamesE2e, AnUnpackedLinkIsNotReadAsTheDescription) {
  scratch.Write("secret", "TOP SECRET\r\n");
  fs::create_directories(scratch.File("pack"));
  fs::create_symlink(scratch.File("secret"), scratch.File("pack/file_id.diz"));
  ASSERT_EQ(RunShell("cd " + ShellQuote(scratch.File("pack")) + " && zip -q -X -y link.zip file_id.diz"), 0);
  fs::rename(scratch.File("pack/link.zip"), site + "/areas/link.zip");
  Zip("plain.zip", "A plain one");

  ProgramResult run = RunKestran(site, {"SCAN", "BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  StoredDatabase db = ParseDatabase(scratch.Read("site/files.dat"));
  ASSERT_TRUE(db.whole);
  ASSERT_EQ(db.areas.size(), 1u);
  ASSERT_EQ(db.areas[0].files.size(), 2u);
  EXPECT_EQ(db.areas[0].files[0].description, "No description");
  EXPECT_EQ(db.areas[0].files[1].description, "A plain one");
  EXPECT_EQ(scratch.Read("site/lists/files.txt").find("SECRET"), std::string::npos);
}

}  // namespace
