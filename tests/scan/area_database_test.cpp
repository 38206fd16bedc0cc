// The area database file: its byte layout, how stored heads attach to the
// configured areas, and reading damaged files.
#include <fstream>
#include <sstream>

#include "scan/scan_sandbox.h"

namespace {

// Turns a text file of hex bytes, with '#' starting a comment, into the bytes themselves. A file
// that can't be opened gives an empty string, which then fails the comparison in the test.
std::string HexFixture(const std::string& name) {
  std::ifstream in(std::string(KESTRAN_TEST_DATA) + "/scan/data/" + name);
  std::string bytes, line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) bytes += static_cast<char>(std::stoi(word, nullptr, 16));
  }
  return bytes;
}

class AreaDatabaseTest : public ScanSandbox {};

TEST_F(AreaDatabaseTest, FirstScanWritesTheLayoutByteForByte) {
  AddArea({"area/*.*", "MAIN", "Main area"});
  AddComment("ELSE", "Fixed text");
  // Names, contents and times are all fixed, as each of them ends up in the bytes compared below.
  MakeFile("area/readme.txt", "hello", 2001, 2, 3, 4, 5, 6);
  MakeFile("area/Long Name File.zip", "abc", 2010, 12, 31, 23, 59, 58);
  Scan();
  EXPECT_EQ(dir.Read("areas.dat"), HexFixture("small_area.hex"));
  EXPECT_FALSE(dir.Exists("areas.tmp"));
}

TEST_F(AreaDatabaseTest, ReconfiguredAreasKeepTheirFilesInTheNewOrder) {
  AddComment("ELSE", "first");
  for (const char* area : {"p", "q", "r"}) MakeFile(std::string(area) + "/" + area + ".txt", area);
  AddArea({"p/*.*", "P"});
  AddArea({"q/*.*", "Q"});
  AddArea({"r/*.*", "R"});
  Scan();
  ClearAreas();
  AddArea({"r/*.*", "R"});
  AddArea({"p/*.*", "P", "renamed"});
  // The fallback text changes between the scans, so files still described as "first" must have
  // kept their stored records; files described anew would say "second".
  SetElseText("second");
  Scan();
  StoredDatabase db = Stored();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  EXPECT_EQ(db.areas[0].names, std::vector<std::string>{"R"});
  EXPECT_EQ(db.areas[1].names, (std::vector<std::string>{"P", "renamed"}));
  ASSERT_EQ(db.areas[0].files.size(), 1u);
  ASSERT_EQ(db.areas[1].files.size(), 1u);
  EXPECT_EQ(db.areas[0].files[0].description, "first");
  EXPECT_EQ(db.areas[1].files[0].description, "first");
}

TEST_F(AreaDatabaseTest, StoredPathsMatchWithoutRegardToCase) {
  // CP866: "файлы" stored, "ФАЙЛЫ" configured; Latin likewise.
  const char cyrillicSmall[] = "\xE4\xA0\xA9\xAB\xEB/*.*";
  // The two halves of the CP866 small letters lie at different distances from their capitals: 0xA0
  // to 0x80 is 0x20, but 0xE4 to 0x94 is 0x50. The word has letters from both.
  const char cyrillicCapital[] = "\x94\x80\x89\x8B\x9B/*.*";
  struct Case {
    const char* stored;
    const char* configured;
  } cases[] = {{"files/*.*", "FILES/*.*"}, {cyrillicSmall, cyrillicCapital}};
  for (const Case& c : cases) {
    ClearAreas();
    AddArea({c.stored, "A"});
    AddComment("ELSE", "x");
    dir.Write("files/one.txt", "1");
    dir.Write("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x8B/one.txt", "1");  // UTF-8 on disk
    Scan();
    ClearAreas();
    AddArea({c.configured, "A"});
    // No scan follows the change of path, so a count of 1 can only come from the stored head. An
    // area without a matching head keeps a count and an offset of 0.
    LoadAreaDatabase();
    ASSERT_EQ(areaItemCount, 1);
    EXPECT_EQ(areaItems[0]->fileCount, 1u) << c.configured;
    EXPECT_GT(areaItems[0]->blockOffset, 0u);
  }
}

TEST_F(AreaDatabaseTest, TwoAreasWithOnePathBothTakeTheStoredNumbers) {
  AddComment("ELSE", "x");
  MakeFile("a/one.txt", "1");
  MakeFile("a/two.txt", "22");
  AddArea({"a/*.*", "FIRST"});
  Scan();
  // Added after the scan: the file holds a single head, and both areas must match it and point at
  // the same block until the next scan writes each its own.
  AddArea({"a/*.*", "SECOND"});
  LoadAreaDatabase();
  ASSERT_EQ(areaItemCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(areaItems[i]->fileCount, 2u);
    EXPECT_EQ(areaItems[i]->totalSize, 3u);
    EXPECT_EQ(areaItems[i]->blockOffset, areaItems[0]->blockOffset);
  }
  ScanAreas();
  StoredDatabase db = Stored();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  EXPECT_EQ(FileNames(db.areas[0]), FileNames(db.areas[1]));
  EXPECT_NE(db.areas[0].blockOffset, db.areas[1].blockOffset);
}

TEST_F(AreaDatabaseTest, EmptyAreaHasNoRecordsAndABlockOffsetWhereItsBlockWouldStart) {
  AddComment("ELSE", "x");
  DirMake("empty");
  MakeFile("full/one.txt", "1");
  AddArea({"empty/*.*", "EMPTY"});
  AddArea({"full/*.*", "FULL"});
  Scan();
  StoredDatabase db = Stored();
  ExpectConsistent(db);
  ASSERT_EQ(db.areas.size(), 2u);
  EXPECT_EQ(db.areas[0].fileCount, 0u);
  EXPECT_EQ(db.areas[0].blockOffset, db.areas[1].blockOffset);  // the empty block ends where it starts
  // The heads follow the two-byte area count. Each takes 14 fixed bytes, a length byte per string
  // and the strings: 2 + (14 + 2 + 5 + 9) + (14 + 2 + 4 + 8) = 60, where the first block starts.
  uint32_t headsEnd = 2;
  for (const StoredArea& area : db.areas) {
    headsEnd += 14 + area.names.size() + area.paths.size();
    for (const std::string& s : area.names) headsEnd += s.size();
    for (const std::string& s : area.paths) headsEnd += s.size();
  }
  EXPECT_EQ(db.areas[0].blockOffset, headsEnd);
}

TEST_F(AreaDatabaseTest, MissingDatabaseLeavesEveryAreaEmpty) {
  AddArea({"a/*.*", "A"});
  AddArea({"b/*.*", "B"});
  LoadAreaDatabase();
  ASSERT_EQ(areaItemCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(areaItems[i]->fileCount, 0u);
    EXPECT_EQ(areaItems[i]->blockOffset, 0u);
    EXPECT_EQ(areaItems[i]->pathCount, 1);
  }
  EXPECT_STREQ(areaItems[1]->names[0], "B");
  EXPECT_STREQ(areaItems[1]->paths[0], "b/*.*");
}

// Damaged files: reading stops at the damage, never past the data; the next
// SCAN writes a consistent database with every file on disk.
TEST_F(AreaDatabaseTest, DamagedDatabasesAreReadUpToTheDamage) {
  AddComment("ELSE", "described");
  MakeFile("a/one.txt", "1");
  MakeFile("a/two.txt", "22");
  MakeFile("b/three.txt", "333");
  AddArea({"a/*.*", "A"});
  AddArea({"b/*.*", "B"});
  Scan();
  const std::string good = dir.Read("areas.dat");
  StoredDatabase parsed = ParseDatabase(good);
  ASSERT_TRUE(parsed.whole);
  // Within a head the file count is at 0, the block offset at 8, and the numbers of names and
  // paths at 12 and 13. The first head starts at 2, hence the "2 +" in the patches below, and the
  // second at 24.
  const size_t secondHead = 2 + 14 + 1 + 1 + 1 + 5;  // names "A", path "a/*.*"
  const size_t firstRecord = parsed.areas[0].blockOffset;
  // Overwrites bytes in a copy of the good database without changing its length, so every other
  // offset still holds.
  auto patch = [&](size_t at, std::string bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  struct Case {
    const char* what;
    // Patches with zero bytes are built with an explicit length, since a plain literal would end
    // at its first zero.
    std::string bytes;
    // Whether the log must name areas.dat, be it from loading the heads or from loading a block.
    bool reported;
  } cases[] = {
      {"one byte", good.substr(0, 1), true},
      {"cut inside the second head", good.substr(0, secondHead + 9), true},
      {"eleven names", patch(2 + 12, std::string(1, '\x0B')), true},
      {"eleven paths", patch(2 + 13, std::string(1, '\x0B')), true},
      {"huge file count", patch(2, std::string("\xFF\xFF\xFF\xFF", 4)), true},
      {"block beyond the end", patch(2 + 8, std::string("\x00\x00\x00\x7F", 4)), true},
      {"huge description length", patch(firstRecord + 14, std::string("\xFF\xFF", 2)), true},
      {"cut inside the last record", good.substr(0, good.size() - 3), true},
      {"area count 8000h", patch(0, std::string("\x00\x80", 2)), true},
      {"area count FFFFh", patch(0, std::string("\xFF\xFF", 2)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("areas.dat", c.bytes);
    dir.Write("scan.log", "");
    // The log starts empty for each case, so that a message from an earlier one can't satisfy the
    // check below.
    FileClose(logHandle);
    logHandle = FileCreate("scan.log");
    LoadAreaDatabase();
    int handle = FileOpen("areas.dat");
    for (int i = 0; i < areaItemCount; ++i) {
      // The whole file holds three records, two of "a" and one of "b", which bounds what any count
      // can bring in. A negative result is a failed load, and fileCount must then be 0.
      int loaded = LoadAreaFiles(handle, i);
      EXPECT_LE(loaded, 3);  // a count too large may take in the next block's records
      EXPECT_EQ(areaItems[i]->fileCount, static_cast<uint32_t>(loaded < 0 ? 0 : loaded));
      for (int f = 0; f < loaded; ++f) EXPECT_NE(FileLongName(*areaFiles[f]), nullptr);
    }
    // Records and handle are let go before Scan, which writes areas.dat anew.
    ReleaseAreaFiles();
    FileClose(handle);
    EXPECT_EQ(Log().find("areas.dat") != std::string::npos, c.reported) << Log();
    Scan();
    StoredDatabase db = Stored();
    ExpectConsistent(db);
    ASSERT_EQ(db.areas.size(), 2u);
    EXPECT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(FileNames(db.areas[1]), std::vector<std::string>{"three.txt"});
  }
}

// Low byte first; bits above the sixteenth are dropped. Le32(0x2A6B1234) gives 34 12 6B 2A.
std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// One stored file record: its 16-byte head, then the three strings.
std::string StoredRecord(const std::string& longName, const std::string& shortName,
                         const std::string& description, uint32_t size, uint32_t stamp) {
  // The low half of the stamp is the file time and the high half the date. The lengths are at 12
  // and 13, one byte each, and at 14, two bytes, so names may have up to 255 bytes and a
  // description up to 65535.
  return Le16(stamp & 0xFFFF) + Le16(stamp >> 16) + Le16(0) + Le16(kReservedDate) + Le32(size) +
         static_cast<char>(longName.size()) + static_cast<char>(shortName.size()) +
         Le16(static_cast<uint32_t>(description.size())) + longName + shortName + description;
}

// Writes each held record back in its stored form, so that records loaded in different ways can be
// compared as strings. A number is appended that is 0 when all three strings end in a zero byte;
// who compares with the file's own bytes must cut it off.
std::vector<std::string> HeldRecords() {
  std::vector<std::string> held;
  for (uint32_t i = 0; i < areaFilesHeld; ++i) {
    const FileRecord& r = *areaFiles[i];
    // An alias held as a number has no text of its own, so FileShortName gets a buffer to build it
    // in.
    char shortName[kShortNameBuffer];
    std::string text =
        StoredRecord(std::string(FileLongName(r), r.longNameLength),
                     std::string(FileShortName(r, shortName), r.shortNameLength),
                     std::string(FileDescription(r), r.descriptionLength), r.size,
                     r.fileTime | static_cast<uint32_t>(r.fileDate) << 16);
    // The strings are kept zero-terminated.
    text += std::to_string(FileLongName(r)[r.longNameLength] | FileShortName(r, shortName)[r.shortNameLength] |
                           FileDescription(r)[r.descriptionLength]);
    held.push_back(text);
  }
  return held;
}

// An alias that its long name gives with a number is held as the number alone:
// every alias, given that way or not, comes back byte for byte, from a new
// record and from both loads.
TEST_F(AreaDatabaseTest, AliasesComeBackAsStoredWhetherTheLongNameGivesThemOrNot) {
  struct Pair {
    std::string longName, alias;
  };
  // The number takes room from the name: "~1" leaves six letters, as in FILENU~1.ZIP, and "~10"
  // leaves five, as in PROGR~10.GZ. The aliases that don't follow from their long names, such as
  // FOO~1.TXT for bar.txt, must come back unchanged too.
  const std::vector<Pair> pairs = {
      {"File number 12 with a long name.zip", "FILENU~1.ZIP"},
      {"Programs.tar.gz", "PROGR~10.GZ"},
      {"my.long.name.html", "MYLONG~1.HTM"},
      {"a~b long.txt", "A~BLON~1.TXT"},
      {"long name.~ab", "LONGNA~1.~AB"},
      {"+ +", "_~2"},
      {"+++.txt", "_~1.TXT"},
      {"long name.", "LONGNA~3"},
      {"Big one.txt", "~1234567.TXT"},
      {"Big one.txt", "BIGONE~0.TXT"},
      {"Leading zero.txt", "LEADI~01.TXT"},
      {"\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0.txt", "\x8F\x90\x88\x82\x85\x92~1.TXT"},
      {"bar.txt", "FOO~1.TXT"},            // given by another program
      {"file name.txt", "FILENA~1.txt"},  // not in capitals
      {"abc long.txt", "ABCLON1.TXT"},    // no "~"
      {"abc long.txt", "ABCLO~1X.TXT"},
      {"PLAIN.TXT", ""},
  };
  AddArea({"a/*.*", "A"});
  std::string records;
  for (const Pair& pair : pairs) records += StoredRecord(pair.longName, pair.alias, "its description", 7, 0x2A6B1234u);
  // One area with one name and one path, of lengths 1 and 5. The block offset is 0 for now, as it
  // depends on the length of this string.
  const std::string heads = Le16(1) + Le32(static_cast<uint32_t>(pairs.size())) + Le32(0) + Le32(0) + '\x01' +
                            '\x01' + '\x01' + '\x05' + "Aa/*.*";
  std::string database = heads + records;
  // The records start right after the heads, at 2 + 14 + 2 + 6 = 24.
  database.replace(2 + 8, 4, Le32(static_cast<uint32_t>(heads.size())));
  dir.Write("areas.dat", database);
  LoadAreaDatabase();
  int handle = FileOpen("areas.dat");
  ASSERT_NE(handle, -1);
  for (bool inBlock : {false, true}) {
    SCOPED_TRACE(inBlock ? "read in block" : "read one by one");
    ASSERT_EQ(inBlock ? LoadAreaFilesInBlock(handle, 0) : LoadAreaFiles(handle, 0), static_cast<int>(pairs.size()));
    std::string held;
    // The last character is the terminator check added by HeldRecords, which the file doesn't
    // have.
    for (const std::string& record : HeldRecords()) held += record.substr(0, record.size() - 1);
    EXPECT_EQ(held, records);
    ReleaseAreaFiles();
  }
  FileClose(handle);
  // The same pairs once more without a file. shortNameLength must be the alias's full length even
  // where only its number is held, and 0 for PLAIN.TXT.
  for (const Pair& pair : pairs) {
    FileRecord* record = NewFileRecord(pair.longName.data(), static_cast<int>(pair.longName.size()), pair.alias.data(),
                                       static_cast<int>(pair.alias.size()), "text", 4);
    char buffer[kShortNameBuffer];
    EXPECT_EQ(std::string(FileShortName(*record, buffer), record->shortNameLength), pair.alias) << pair.longName;
    EXPECT_STREQ(FileDescription(*record), "text");
    FreeFileRecord(record);
  }
}

// BUILD reads an area's records into shared blocks: the same records as one
// allocation each, over records that straddle the reader's 64 KiB buffer and
// blocks, longest strings, and a block cut short.
TEST_F(AreaDatabaseTest, RecordsReadInBlockEqualRecordsReadOneByOne) {
  AddArea({"a/*.*", "A"});
  std::string records;
  uint32_t count = 0;
  // At about 40 bytes each, these records fill some 120 KB, so they run across the end of the 64
  // KiB buffer. Every third has an alias.
  for (uint32_t i = 0; i < 3000; ++i, ++count) {
    records += StoredRecord("file" + std::to_string(i) + ".txt", i % 3 ? "" : "FILE~1.TXT", "short\tone",
                            i * 977, 0x2A6B1234u + i);
  }
  for (uint32_t i = 0; i < 40; ++i, ++count) {
    // 65535 is the most a two-byte length can say; the others grow by 1531 bytes up to 60709, so
    // the records end at many different places in the buffer.
    std::string description(i == 0 ? 65535 : 1000 + i * 1531, static_cast<char>('a' + i % 26));
    // A zero inside the text: the description must be taken by its length, not up to the first
    // zero byte.
    description[i % 7] = '\0';
    records += StoredRecord(std::string(255, static_cast<char>('A' + i % 26)), std::string(i % 13, 'S'),
                            description, i, i);
  }
  const std::string heads =
      Le16(1) + Le32(count) + Le32(0) + Le32(0) + '\x01' + '\x01' + '\x01' + '\x05' + "Aa/*.*";
  std::string database = heads + records;
  database.replace(2 + 8, 4, Le32(static_cast<uint32_t>(heads.size())));
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut inside the last record" : "whole");
    // The last description has 60709 bytes, so a cut of 100 falls inside it and costs exactly one
    // record.
    dir.Write("areas.dat", cut ? database.substr(0, database.size() - 100) : database);
    LoadAreaDatabase();
    int handle = FileOpen("areas.dat");
    ASSERT_NE(handle, -1);
    int oneByOne = LoadAreaFiles(handle, 0);
    EXPECT_EQ(oneByOne, static_cast<int>(cut ? count - 1 : count));
    std::vector<std::string> expected = HeldRecords();
    uint32_t total = areaItems[0]->totalSize;
    for (int round = 0; round < 2; ++round) {  // the second reads into the blocks the first left
      // The load before this one lowered the count to the records it read. With the stored count
      // back in place, the block reader has to find the cut itself.
      areaItems[0]->fileCount = count;
      EXPECT_EQ(LoadAreaFilesInBlock(handle, 0), oneByOne);
      EXPECT_EQ(areaItems[0]->fileCount, static_cast<uint32_t>(oneByOne));
      EXPECT_EQ(areaItems[0]->totalSize, total);
      // Compared as a plain bool, since a failed EXPECT_EQ would print both lists, well over a
      // megabyte each.
      EXPECT_TRUE(HeldRecords() == expected);
      // The record belongs to a shared block, so this call must not disturb the next round or
      // ReleaseAreaFiles, which still work with that block.
      FreeFileRecord(areaFiles[0]);  // leaves a record of a block alone
    }
    ReleaseAreaFiles();
    EXPECT_EQ(areaFilesHeld, 0u);
    EXPECT_EQ(areaFiles[0], nullptr);
    FileClose(handle);
  }
}

}  // namespace
