// SCAN and BUILD through the real binary on an area tree of files and
// directories without write permission: descriptions are still extracted, the
// lists are written and the area tree is left exactly as it was. Permissions do
// not bind root, so a root test run starts the program as the user "nobody".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tree_snapshot.h"
#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNobody = 65534;

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An ID3 version 1 tag: "TAG", title, artist, album (30 bytes each), year, comment, genre.
std::string Mp3WithTag(const std::string& title, const std::string& artist) {
  auto pad = [](std::string text, size_t width) {
    text.resize(width, '\0');
    return text;
  };
  return std::string(256, '\0') + "TAG" + pad(title, 30) + pad(artist, 30) + pad("Album", 30) + "2001" +
         pad("", 30) + "\x11";
}

// The command prefix that runs a program without the power to override
// permissions: "setpriv" to "nobody" for root, nothing for anyone else.
// Sets reason and returns false when root cannot give up its rights.
bool UnprivilegedPrefix(std::string* prefix, std::string* reason) {
  prefix->clear();
  if (geteuid() != 0) return true;
  if (RunShell("command -v setpriv >/dev/null 2>&1") != 0) {
    *reason = "running as root without setpriv: write permissions would not bind";
    return false;
  }
  *prefix = "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
            " --clear-groups ";
  return true;
}

class ReadOnlyAreasE2e : public ::testing::Test {
 protected:
  ScratchDir scratch;
  std::string site;
  std::string prefix;

  void SetUp() override {
    std::string reason;
    if (!UnprivilegedPrefix(&prefix, &reason)) GTEST_SKIP() << reason;
    site = scratch.File("site");
    scratch.Write("site/english.lng", ReadHostFile(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    scratch.Write("site/kestran2.cfg",
                  "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
                  "LogFile kestran2.log\nVisual NONE\n"
                  "Unpack .ZIP .Z?? unzip -o -C -j -qq %ARCHIVE file_id.diz\n"
                  "Comment ARCH %1S\nComment .MP3 {%1S by %2S}\nComment .TXT %1S\n"
                  "Comment ELSE {No description}\n"
                  "Area areas/*.* LOCKED\n"
                  "FileList NONE lists/files.new lists/files.txt ALL PLAIN\n"
                  "CntArea PLAIN {%LFILE: %COMM%ENTER}\n");
    fs::create_directories(site + "/lists");
  }

  void MakeAreaTree() {
    scratch.Write("pack/file_id.diz", "A packed tool\r\n");
    ASSERT_EQ(RunShell("cd " + ShellQuote(scratch.File("pack")) + " && zip -q -X tool.zip file_id.diz"), 0);
    fs::create_directories(site + "/areas/sub");
    fs::rename(scratch.File("pack/tool.zip"), site + "/areas/tool.zip");
    scratch.Write("site/areas/readme.txt", "\r\nThe first paragraph.\r\n\r\nThe second.\r\n");
    scratch.Write("site/areas/sub/song.mp3", Mp3WithTag("Night Train", "The Band"));
    scratch.Write("site/areas/plain.bin", "data");
    // Files readable by everyone, writable by nobody; directories that cannot take new entries.
    for (const char* file : {"tool.zip", "readme.txt", "sub/song.mp3", "plain.bin"})
      ASSERT_EQ(chmod((site + "/areas/" + file).c_str(), 0444), 0);
    ASSERT_EQ(chmod((site + "/areas/sub").c_str(), 0555), 0);
    ASSERT_EQ(chmod((site + "/areas").c_str(), 0555), 0);
    // The program's own files are the running user's.
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
    if (!prefix.empty()) {
      for (const std::string& own : {site, site + "/lists", site + "/english.lng", site + "/kestran2.cfg"})
        ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0) << own;
    }
  }

  ProgramResult Run(const std::string& words) {
    std::string command = "cd " + ShellQuote(site) + " && KESTRAN_PAUSE_MS=10 " + prefix +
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

TEST_F(ReadOnlyAreasE2e, ScanDescribesAndBuildListsWithoutChangingTheTree) {
  MakeAreaTree();
  // The check means something only if the running user really cannot write there.
  ASSERT_NE(RunShell("cd " + ShellQuote(site) + " && " + prefix + "sh -c 'echo x >> areas/plain.bin' 2>/dev/null"), 0);
  ASSERT_NE(RunShell("cd " + ShellQuote(site) + " && " + prefix + "touch areas/new 2>/dev/null"), 0);

  auto before = SnapshotTree(site + "/areas", {});
  ProgramResult run = Run("SCAN BUILD");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TreeDifferences(before, SnapshotTree(site + "/areas", {})), "");

  StoredDatabase db = ParseDatabase(scratch.Read("site/files.dat"));
  ASSERT_TRUE(db.whole) << run.output;
  ASSERT_EQ(db.areas.size(), 1u);
  std::map<std::string, std::string> descriptions;
  for (const StoredFile& file : db.areas[0].files) descriptions[file.longName] = file.description;
  EXPECT_EQ(descriptions, (std::map<std::string, std::string>{{"plain.bin", "No description"},
                                                               {"readme.txt", "The first paragraph.\r\n"},
                                                               {"song.mp3", "Night Train by The Band"},
                                                               {"tool.zip", "A packed tool"}}))
      << scratch.Read("site/kestran2.log");
  EXPECT_EQ(scratch.Read("site/lists/files.txt"),
            "plain.bin: No description\r\nreadme.txt: The first paragraph.\r\n"
            "song.mp3: Night Train by The Band\r\ntool.zip: A packed tool\r\n");
}

}  // namespace
