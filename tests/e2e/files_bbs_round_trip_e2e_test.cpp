// A files.bbs written by BUILD into an area's directory (a FileList whose final
// name is that files.bbs) and read back by SCAN's FILES.BBS rule gives the
// descriptions the database held: the real binary, archives made by zip.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

const char* kCommon =
    "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
    "LogFile kestran2.log\nVisual NONE\n"
    "Area area/*.* MAIN\n";

// The classic layout: the name (quoted, so that names with blanks read back),
// the first description line, then every further line as a continuation.
const char* kWriteFilesBbs =
    "FileList NONE lists/main.bbs area/files.bbs MAIN BBS\n"
    "CntArea BBS {\"%LFILE\" %COMM%ENTER%FOR(COMM||LFILE){             | %COMM%ENTER}}\n";

std::map<std::string, std::string> Descriptions(const std::string& databaseBytes) {
  StoredDatabase db = ParseDatabase(databaseBytes);
  std::map<std::string, std::string> found;
  if (!db.whole || db.areas.empty()) return found;
  for (const StoredFile& file : db.areas[0].files) found[file.longName] = file.description;
  return found;
}

TEST(FilesBbsRoundTripE2e, AListWrittenAsFilesBbsScansBackToTheSameDescriptions) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write("area/descript.ion",
            "\"Long name with blanks.txt\" Long one\\nsecond line " + std::string(300, 'w') + "\x04\xC2\n"
            "short.txt - dash first\n");
  dir.Write("area/Long name with blanks.txt", "text");
  dir.Write("area/short.txt", "text");
  dir.Write("area/plain.bin", "bytes");
  dir.Write("pack/file_id.diz", "Tool of three lines\r\n| starts with a bar\r\n[12] with a bracket\r\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.File("pack")) + " && zip -q " +
                     ShellQuote(dir.File("area/tool.zip")) + " file_id.diz"),
            0);
  dir.Write("kestran2.cfg", std::string(kCommon) + kWriteFilesBbs +
                                "Unpack .ZIP ? unzip -o -qq %ARCHIVE %FILE\n"
                                "Comment ARCH %1S\nComment DESCRIPT.ION %1S\nComment ELSE {Fixed text}\n");
  RunShell("mkdir -p " + ShellQuote(dir.File("lists")));
  ProgramResult first = RunKestran(dir.path, {"SCAN", "BUILD"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::map<std::string, std::string> before = Descriptions(dir.Read("areas.dat"));
  ASSERT_EQ(before.size(), 4u);
  ASSERT_TRUE(dir.Exists("area/files.bbs")) << first.output;
  EXPECT_FALSE(dir.Exists("lists/main.bbs")) << "the list is renamed to its final name";

  // A new database from the written files.bbs alone.
  std::remove(dir.File("areas.dat").c_str());
  std::remove(dir.File("area/descript.ion").c_str());
  dir.Write("kestran2.cfg", std::string(kCommon) + "Comment FILES.BBS %1S\nComment ELSE {Not in files.bbs}\n");
  ProgramResult second = RunKestran(dir.path, {"SCAN"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  std::map<std::string, std::string> after = Descriptions(dir.Read("areas.dat"));
  EXPECT_EQ(after, before) << dir.Read("area/files.bbs");
  EXPECT_EQ(after["tool.zip"], "Tool of three lines\r\n| starts with a bar\r\n[12] with a bracket");
}

// The round trip on a working node: the sysop edits an entry in the files.bbs
// BUILD wrote, and the edit is the file's description from the next SCAN on;
// a re-uploaded archive takes its new FILE_ID.DIZ, not its old entry; the
// ELSE text written for a file without a description is never read back.
TEST(FilesBbsRoundTripE2e, EditsOfTheWrittenFilesBbsAreKept) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  auto zip = [&](const std::string& archive, const std::string& diz) {
    dir.Write("pack/file_id.diz", diz);
    std::remove(dir.File(archive).c_str());
    return RunShell("cd " + ShellQuote(dir.File("pack")) + " && zip -q " + ShellQuote(dir.File(archive)) +
                    " file_id.diz");
  };
  dir.Write("area/notes.txt", "");  // no description anywhere: the ELSE text
  ASSERT_EQ(zip("area/tool.zip", "Tool version 1\r\n"), 0);
  dir.Write("area/edited.bin", "e");
  dir.Write("area/files.bbs", "edited.bin Written by an older program\r\n");
  dir.Write("kestran2.cfg", std::string(kCommon) + kWriteFilesBbs +
                                "Unpack .ZIP ? unzip -o -qq %ARCHIVE %FILE\n"
                                "Comment FILES.BBS %1S\nComment ARCH %1S\nComment .TXT %1S\n"
                                "Comment ELSE {No description}\n");
  RunShell("mkdir -p " + ShellQuote(dir.File("lists")));
  ASSERT_EQ(RunKestran(dir.path, {"SCAN", "BUILD"}).exitCode, 0);
  std::string written = dir.Read("area/files.bbs");
  ASSERT_EQ(written,
            "\"edited.bin\" Written by an older program\r\n"
            "\"notes.txt\" No description\r\n"
            "\"tool.zip\" Tool version 1\r\n");

  // The sysop's edit, a re-upload with a new FILE_ID.DIZ, a renamed note.
  std::string edited = written;
  edited.replace(edited.find("Written by an older program"), 27, "Edited by the sysop\r\n  | second line");
  dir.Write("area/files.bbs", edited);
  ASSERT_EQ(zip("area/tool.zip", "Tool version 2, a longer archive\r\n" + std::string(200, 'x') + "\r\n"), 0);
  std::remove(dir.File("area/notes.txt").c_str());
  dir.Write("area/readme.txt", "Read me first\r\n");
  dir.Write("area/files.bbs", dir.Read("area/files.bbs") + "readme.txt No description\r\n");
  ProgramResult run = RunKestran(dir.path, {"SCAN", "BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::map<std::string, std::string> stored = Descriptions(dir.Read("areas.dat"));
  EXPECT_EQ(stored["edited.bin"], "Edited by the sysop\r\nsecond line");
  EXPECT_EQ(stored["tool.zip"].rfind("Tool version 2, a longer archive\r\n", 0), 0u) << stored["tool.zip"];
  EXPECT_EQ(stored["readme.txt"], "Read me first\r\n");
  EXPECT_NE(dir.Read("kestran2.log").find("MAIN: the description of edited.bin was edited in files.bbs"),
            std::string::npos)
      << dir.Read("kestran2.log");
  // The next files.bbs holds the edit, and a SCAN after it changes nothing.
  EXPECT_NE(dir.Read("area/files.bbs").find("\"edited.bin\" Edited by the sysop\r\n             | second line\r\n"),
            std::string::npos)
      << dir.Read("area/files.bbs");
  std::string database = dir.Read("areas.dat");
  ASSERT_EQ(RunKestran(dir.path, {"SCAN"}).exitCode, 0);
  EXPECT_EQ(dir.Read("areas.dat"), database);
}

// A files.bbs written in CP437 cannot hold Cyrillic letters: what it shows
// in their place is no edit, and the stored description stays.
TEST(FilesBbsRoundTripE2e, AListThatCannotHoldTheLettersIsNoEdit) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write("area/readme.txt", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\r\n");  // UTF-8 Cyrillic
  dir.Write("kestran2.cfg", std::string(kCommon) +
                                "FileList NONE lists/main.bbs area/files.bbs MAIN BBS CP437\n"
                                "CntArea BBS {\"%LFILE\" %COMM%ENTER}\n"
                                "Comment FILES.BBS %1S\nComment .TXT %1S\nComment ELSE {No description}\n");
  RunShell("mkdir -p " + ShellQuote(dir.File("lists")));
  ASSERT_EQ(RunKestran(dir.path, {"SCAN", "BUILD"}).exitCode, 0);
  std::string stored = Descriptions(dir.Read("areas.dat"))["readme.txt"];
  ASSERT_EQ(stored, "\x8f\xe0\xa8\xa2\xa5\xe2\r\n");  // the same letters in CP866
  ASSERT_NE(dir.Read("area/files.bbs").find("??????"), std::string::npos) << dir.Read("area/files.bbs");
  ASSERT_EQ(RunKestran(dir.path, {"SCAN"}).exitCode, 0);
  EXPECT_EQ(Descriptions(dir.Read("areas.dat"))["readme.txt"], stored);
}

}  // namespace
