// Descriptions as SCAN stores them: one run over an area of archives unpacked by
// unzip, MP3 files, text files and others, each new file described on its own.
#include <sys/stat.h>

#include "scan/scan_sandbox.h"

namespace {

class DescribeScanTest : public ScanSandbox {
 protected:
  int zipCount = 0;
  // Each archive gets its own work directory, so members of the same name do not overwrite each
  // other. Zipping from inside it stores the member without a path. The result of mkdir is ignored
  // because the directory exists from the second call on. A failed ASSERT ends only this helper,
  // not the test that called it.
  void Zip(const std::string& archive, const std::string& member, const std::string& contents) {
    mkdir(dir.File("area").c_str(), 0755);
    std::string work = "zip-" + std::to_string(zipCount++);
    dir.Write(work + "/" + member, contents);
    std::string command = "cd " + ShellQuote(dir.File(work)) + " && zip -q -X " +
                          ShellQuote(dir.File("area/" + archive)) + " " + ShellQuote(member);
    ASSERT_EQ(RunShell(command), 0) << command;
  }

  // Looks in the first area only. A missing area or file gives a marker text, so the caller's
  // comparison fails and says which it was.
  std::string DescriptionOf(const std::string& name) {
    StoredDatabase db = Stored();
    ExpectConsistent(db);
    if (db.areas.empty()) return "<no area>";
    for (const StoredFile& file : db.areas[0].files) {
      if (file.longName == name) return file.description;
    }
    return "<not stored>";
  }
};

TEST_F(DescribeScanTest, EveryNewFileGetsItsOwnDescription) {
  AddArea({"area/*.*", "MAIN"});
  // With -C unzip matches member names without regard to case, so both file_id.diz and FILE_ID.DIZ
  // are found; -o overwrites without asking and -j drops paths.
  AddUnpack({".ZIP", "?", "unzip", "-o", "-C", "-j", "%ARCHIVE", "%FILE"});
  AddComment("ARCH", "%1S");
  AddComment(".MP3", "%2S - %1S");
  AddComment(".TXT", "%1S");
  AddComment(".ZIP", "Archive without description");
  AddComment("ELSE", "Other file");
  Zip("alpha.zip", "file_id.diz", "Alpha tool\r\n");
  Zip("beta.zip", "FILE_ID.DIZ", "Beta tool\r\n");
  Zip("gamma.zip", "readme", "no description inside");  // after beta: nothing left over
  // If a shell expanded this name, touch would create a file "pwned"; the checks below look for it
  // in three directories.
  Zip("it's $(touch pwned) & more.zip", "file_id.diz", "Hostile name\r\n");
  // An ID3v1 tag is the last 128 bytes of the file: 3 + 30 + 30 + 64 + 1. The title is padded with
  // zeros and the artist with spaces, and neither padding may reach the description.
  std::string tag = "TAG" + std::string("Title") + std::string(25, '\0') + "Artist" + std::string(24, ' ') +
                    std::string(30 + 4 + 30, '\0') + "\x01";
  MakeFile("area/song.mp3", std::string(500, '\x55') + tag);
  MakeFile("area/notes.txt", "=== Release notes ===\r\n\r\nMore\r\n");
  MakeFile("area/data.bin", "bytes");
  Scan();

  EXPECT_EQ(DescriptionOf("alpha.zip"), "Alpha tool");
  EXPECT_EQ(DescriptionOf("beta.zip"), "Beta tool");
  EXPECT_EQ(DescriptionOf("gamma.zip"), "Archive without description");
  EXPECT_EQ(DescriptionOf("it's $(touch pwned) & more.zip"), "Hostile name");
  EXPECT_EQ(DescriptionOf("song.mp3"), "Artist - Title");
  EXPECT_EQ(DescriptionOf("notes.txt"), "Release notes\r\n");
  EXPECT_EQ(DescriptionOf("data.bin"), "Other file");
  EXPECT_FALSE(dir.Exists("pwned"));
  EXPECT_FALSE(dir.Exists("work/pwned"));
  EXPECT_FALSE(dir.Exists("area/pwned"));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(std::string(here), std::string(startDir)) << "SCAN returns to the start directory";
}

}  // namespace
