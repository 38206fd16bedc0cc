// A node moved from another program: its areas carry a files.bbs (or a
// descript.ion) with every description, and the first SCAN through the real
// binary takes them all into the database.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

constexpr int kEntries = 1000;

// Entry i of the files.bbs in the varied forms such lists hold, and the
// description it stands for.
std::string FileName(int i) {
  static const char* const kExtensions[] = {".ARJ", ".LZH", ".EXE", ".TXT"};
  if (i % 10 == 3) return "Long name number " + std::to_string(i) + ".arj";
  return "FILE" + std::to_string(i) + kExtensions[i % 4];
}

std::string EntryLines(int i, std::string* description) {
  std::string name = FileName(i);
  std::string line = name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
  line += std::string(14 - (line.size() % 14), ' ');
  if (i % 5 == 0) line += "[" + std::to_string(i % 100) + "] ";
  std::string first = "Program " + std::to_string(i) + " of the old node";
  line += first + "\r\n";
  *description = first;
  if (i % 3 == 0) {
    std::string more = "version " + std::to_string(i % 7) + ", shareware";
    line += std::string(i % 2 ? "              | " : "               ") + more + "\r\n";
    *description += "\r\n" + more;
  }
  return line;
}

TEST(MigrationE2e, FirstScanTakesEveryDescriptionOfTheOldLists) {
  ScratchDir dir;
  dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
  dir.Write("kestran2.cfg",
            "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
            "LogFile kestran2.log\nVisual NONE\n"
            "Unpack .ZIP .Z?? unzip -o -qq %ARCHIVE %FILE\n"
            "Area files/*.* FILES\nArea texts/*.* TEXTS\n"
            "Comment ARCH %1S\nComment FILES.BBS %1S\nComment DESCRIPT.ION %1S\n"
            "Comment ELSE {No description}\n");
  std::map<std::string, std::string> expected;
  std::string list = "--------------------------------\r\n Files of the old node\r\n\r\n";
  for (int i = 0; i < kEntries; ++i) {
    std::string description;
    list += EntryLines(i, &description);
    std::string name = FileName(i);
    // Lower case on disk for half of them: the list's names match in any case.
    if (i % 2 == 0) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    dir.Write("files/" + name, std::string(static_cast<size_t>(i % 50), 'd'));
    expected[name] = description;
  }
  list += "ARCHIVE.ZIP   From the old list\r\n\x1A";  // DOS editors ended a text so
  dir.Write("files/FILES.BBS", list);
  dir.Write("files/newcomer.bin", "not in the list");
  expected["newcomer.bin"] = "No description";
  // An archive with its own description keeps it: ARCH comes first.
  dir.Write("pack/file_id.diz", "From the archive");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.File("pack")) + " && zip -q " +
                     ShellQuote(dir.File("files/archive.zip")) + " file_id.diz"),
            0);
  expected["archive.zip"] = "From the archive";
  dir.Write("texts/descript.ion", "readme.txt Read this first\n\"road map.txt\" Where to go\\nand how\x04\xC2\n");
  dir.Write("texts/readme.txt", "r");
  dir.Write("texts/road map.txt", "m");

  ProgramResult run = RunKestran(dir.path, {"SCAN"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  StoredDatabase db = ParseDatabase(dir.Read("areas.dat"));
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  ASSERT_EQ(db.areas[0].files.size(), expected.size()) << "files.bbs itself is not listed";
  int wrong = 0;
  for (const StoredFile& file : db.areas[0].files) {
    auto want = expected.find(file.longName);
    if (want == expected.end() || want->second != file.description) {
      if (++wrong <= 5) ADD_FAILURE() << file.longName << ": " << file.description;
    }
  }
  EXPECT_EQ(wrong, 0);
  ASSERT_EQ(FileNames(db.areas[1]), (std::vector<std::string>{"readme.txt", "road map.txt"}));
  EXPECT_EQ(db.areas[1].files[0].description, "Read this first");
  EXPECT_EQ(db.areas[1].files[1].description, "Where to go\r\nand how");
}

}  // namespace
