/*
 * Exercises file handles, directory calls, name lookup, listings and short aliases against real
 * files in a scratch directory, and checks results, error codes and exact order. Most listing
 * tests go through LongList, which opens a search, lets ListFrom copy each record into a Listed,
 * and closes the handle. Names given to the calls are in CP866 while the disk holds UTF-8, so the
 * fixture sets the host codeset around each of its tests. The codeset, the working directory, the
 * held name index and the unlistable-name hook outlive a single call, so tests that change them
 * put them back. The alias tests at the end build a DirTable in memory and need no disk.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/short_names.h"
#include "platform/strings.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every test here expects UTF-8 names on disk.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHostCodeset("UTF-8"); }
  void TearDown() override { SetHostCodeset(nullptr); }
  ScratchDir dir;
};

// One found entry, copied out of the find record because the next call fills that same record
// again. The field order matters: ListFrom fills it by position.
struct Listed {
  std::string name;
  std::string shortName;
  uint32_t attributes;
  uint32_t size;
  uint16_t time;
  uint16_t date;
};

// Joins four bytes with the lowest first, so 05 00 00 00 gives 5. The top byte is made unsigned
// before the shift, since a byte of 80h or more shifted by 24 does not fit in a signed int.
uint32_t Read32(const uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}
uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// The rest of a running long-name listing from the result of its first call.
std::vector<Listed> ListFrom(int result, int32_t* handle, LongFindRecord* record) {
  std::vector<Listed> out;
  // Zero means the record holds an entry. Any other result ends the list, so a failed first call
  // and an empty directory both come back as an empty vector; a test that must tell them apart
  // checks the result itself.
  while (result == 0) {
    const uint8_t* b = record->bytes;
    out.push_back({reinterpret_cast<const char*>(b + kLongFindLongName),
                   reinterpret_cast<const char*>(b + kLongFindShortName),
                   Read32(b + kLongFindAttributes), Read32(b + kLongFindSizeLow),
                   Read16(b + kLongFindWriteTime), Read16(b + kLongFindWriteDate)});
    // Must come after the copy above, as it writes the next entry over the record.
    result = LongFindNext(handle, record);
  }
  return out;
}

// Runs a whole long-name listing as the callers do.
std::vector<Listed> LongList(const std::string& pattern, int attributes) {
  int32_t handle = 0;
  LongFindRecord record;
  int result = LongFindFirst(pattern.c_str(), attributes, &handle, &record);
  std::vector<Listed> out = ListFrom(result, &handle, &record);
  // Closed whatever the first call returned, so a search that found nothing takes the same path as
  // one that ran to its end.
  LongFindClose(&handle);
  return out;
}

// Compares each field, which lets a test compare whole vectors of listings. A field added to
// Listed has to be added here too, or differences in it go unnoticed.
bool operator==(const Listed& a, const Listed& b) {
  return a.name == b.name && a.shortName == b.shortName && a.attributes == b.attributes &&
         a.size == b.size && a.time == b.time && a.date == b.date;
}

std::vector<std::string> Names(const std::vector<Listed>& listed) {
  std::vector<std::string> names;
  for (const Listed& item : listed) names.push_back(item.name);
  return names;
}

TEST_F(FilesTest, HandleOperations) {
  std::string path = dir.File("data.bin");
  int handle = FileCreate(path.c_str());
  ASSERT_GE(handle, 0);
  EXPECT_EQ(FileWrite(handle, "0123456789", 10), 10);
  EXPECT_EQ(FileTell(handle), 10u);
  // Position 4 is neither the start nor the end, so the 0 seen after FileLength can only come from
  // a reset. It also makes the read below give "0123" and not "4567".
  ASSERT_EQ(FileSeek(handle, 4), 0);
  EXPECT_EQ(FileLength(handle), 10u);
  EXPECT_EQ(FileTell(handle), 0u);  // FileLength leaves the position at 0
  // Zero-filled, so the four bytes read are followed by a terminator and can be compared as a
  // string.
  char buffer[16] = {};
  EXPECT_EQ(FileRead(handle, buffer, 4), 4);
  EXPECT_STREQ(buffer, "0123");
  EXPECT_EQ(FileSeek(handle, 100), 0);  // beyond the end is allowed
  EXPECT_EQ(FileRead(handle, buffer, 4), 0);
  EXPECT_NE(FileClose(handle), -1);

  handle = FileCreate(path.c_str());  // truncates
  EXPECT_EQ(FileLength(handle), 0u);
  FileClose(handle);

  // A failed open returns -1, and passing that on gives -1 again. Later tests rely on this when
  // they close handles without looking at them.
  EXPECT_EQ(FileRead(-1, buffer, 1), -1);
  EXPECT_EQ(FileWrite(-1, buffer, 1), -1);
  EXPECT_EQ(FileClose(-1), -1);
  EXPECT_EQ(FileSeek(-1, 0), -1);
  EXPECT_EQ(FileOpen(dir.File("missing").c_str()), -1);
  EXPECT_EQ(FileOpen(""), -1);
  EXPECT_EQ(FileDelete(path.c_str()), 0);
  EXPECT_EQ(FileDelete(path.c_str()), -1);
}

TEST_F(FilesTest, DirectoryOperations) {
  std::string sub = dir.File("sub");
  DirMake(sub.c_str());
  dir.Write("sub/file", "x");
  EXPECT_EQ(DirRemove(sub.c_str()), -1);  // not empty
  // Moving the file out does two jobs: it shows a rename across directories, and it empties sub so
  // that the next DirRemove can succeed.
  FileRename(dir.File("sub/file").c_str(), dir.File("moved").c_str());
  EXPECT_TRUE(dir.Exists("moved"));
  EXPECT_EQ(DirRemove(sub.c_str()), 0);
  EXPECT_EQ(DirRemove(sub.c_str()), -1);                   // missing
  EXPECT_EQ(DirRemove(dir.File("moved").c_str()), -1);     // not a directory
  EXPECT_EQ(FileOpen(dir.path.c_str()), -1);               // a directory is no file

  // The working directory belongs to the whole process. It is saved here and restored on the last
  // line, so later tests do not start somewhere else.
  char before[kMaxHostPath];
  ASSERT_EQ(DirGetCurrent(before, sizeof before), 0);
  DirChange(dir.path.c_str());
  char now[kMaxHostPath];
  ASSERT_EQ(DirGetCurrent(now, sizeof now), 0);
  // The current directory is reported with symbolic links resolved, so the scratch path is put in
  // the same form before comparing.
  EXPECT_EQ(std::string(now), fs::canonical(dir.path).string());
  // Three characters and a terminator cannot hold the path. The call must fail and leave an empty
  // string, not a cut-off path.
  char tiny[4];
  EXPECT_EQ(DirGetCurrent(tiny, sizeof tiny), -1);
  EXPECT_STREQ(tiny, "");
  DirChange("/");
  ASSERT_EQ(DirGetCurrent(now, sizeof now), 0);
  EXPECT_STREQ(now, "/");
  DirChange(before);
}

// Each lookup reads the directory afresh, or searches the held table of the
// directory's names: the answers are the same.
TEST_F(FilesTest, OpenIgnoresCaseOfLastComponent) {
  dir.Write("Readme.TXT", "hello");
  dir.Write("Sub/Data.Bin", "x");
  // Two names that differ only in case, so the test needs a case-sensitive file system. "Ab.txt"
  // equals neither exactly; "A" (41h) sorts before "a" (61h), so AB.TXT is the one found.
  dir.Write("ab.txt", "lower");
  dir.Write("AB.TXT", "upper");
  fs::create_directory(dir.File("Folder.ZIP"));
  struct Case {
    const char* asked;
    const char* found;  // nullptr: no match
  };
  const Case cases[] = {
      {"Readme.TXT", "Readme.TXT"},   {"readme.txt", "Readme.TXT"},
      {"README.TXT", "Readme.TXT"},   {"Sub/data.bin", "Sub/Data.Bin"},
      {"sub/Data.Bin", nullptr},      // only the last component is matched
      {"readme.tx", nullptr},         {"folder.zip", "Folder.ZIP"},
      {"Ab.txt", "AB.TXT"},           // two spellings: the first in listing order
      {"zz.txt", nullptr},            {"0.txt", nullptr},
  };
  // Afresh, held, and held again with the misses asked first: the held table
  // answers those from the hashes of the names alone.
  for (int pass = 0; pass < 3; ++pass) {
    bool held = pass > 0;
    // The table is a picture of the directory at this moment, so the files have to exist before
    // this call. The directory is passed with its closing slash.
    if (held) HoldNameIndex((dir.path + "/").c_str());
    for (size_t k = 0; k < std::size(cases); ++k) {
      // The last pass walks the cases backwards: k = 0 takes index 9, "0.txt", then comes
      // "zz.txt", so two misses are asked before any hit.
      const Case& c = cases[pass == 2 ? std::size(cases) - 1 - k : k];
      std::string asked = dir.File(c.asked);
      char resolved[kMaxHostPath];
      int result = ResolvePathNoCase(asked.c_str(), resolved, sizeof resolved);
      int handle = LongFileOpen(asked.c_str());
      int shortHandle = FileOpen(asked.c_str());
      // A directory resolves but does not open: "folder.zip" gives result 0 with the path of
      // Folder.ZIP, while both handles are -1.
      bool isFile = c.found != nullptr && std::strcmp(c.found, "Folder.ZIP") != 0;
      if (c.found == nullptr) {
        EXPECT_EQ(result, -1) << c.asked << " held " << held;
      } else {
        EXPECT_EQ(result, 0) << c.asked << " held " << held;
        EXPECT_EQ(std::string(resolved), dir.File(c.found)) << c.asked << " held " << held;
      }
      EXPECT_EQ(handle >= 0, isFile) << c.asked << " held " << held;
      EXPECT_EQ(shortHandle >= 0, isFile) << c.asked << " held " << held;
      FileClose(handle);
      FileClose(shortHandle);
    }
  }
  // Dropped before the new file is written, so that finding "new.txt" shows lookups read the disk
  // again.
  DropNameIndex();
  dir.Write("New.Txt", "made after the table was dropped");
  char resolved[kMaxHostPath];
  EXPECT_EQ(ResolvePathNoCase(dir.File("new.txt").c_str(), resolved, sizeof resolved), 0);
  // The file exists, but its path does not fit in 8 bytes. The answer is -1, as for a name not
  // found, not a shortened path.
  char small[8];
  EXPECT_EQ(ResolvePathNoCase(dir.File("readme.txt").c_str(), small, sizeof small), -1);
}

TEST_F(FilesTest, SpecialFilesAreNotOpenedOrListed) {
  // Opening a pipe for reading alone waits until a writer appears, and none ever does here. That
  // is the hang the two opens below must avoid.
  ASSERT_EQ(mkfifo(dir.File("pipe.zip").c_str(), 0644), 0);
  dir.Write("real.zip", "12345");
  fs::create_directory(dir.File("target"));
  fs::create_symlink(dir.File("real.zip"), dir.File("link.zip"));
  fs::create_symlink(dir.File("target"), dir.File("dirlink"));
  fs::create_symlink(dir.File("nowhere"), dir.File("broken.zip"));

  EXPECT_EQ(LongFileOpen(dir.File("pipe.zip").c_str()), -1);  // must not hang
  EXPECT_EQ(FileOpen(dir.File("pipe.zip").c_str()), -1);
  int handle = LongFileOpen(dir.File("link.zip").c_str());
  EXPECT_GE(handle, 0);
  FileClose(handle);

  // The long listing judges a link by its target: link.zip leads to a regular file and stays,
  // while the link to a directory, the broken link and the pipe are left out.
  std::vector<Listed> listed = LongList(dir.path + "/*.*", 31);
  EXPECT_EQ(Names(listed), (std::vector<std::string>{"link.zip", "real.zip", "target"}));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].size, 5u);  // the link's target
  EXPECT_EQ(listed[2].attributes & kAttributeDirectory, kAttributeDirectory);

  // The cleaner's search lists every non-directory, links as themselves.
  std::vector<std::string> cleaner;
  FindRecord record;
  for (int r = FindFirst((dir.path + "/*.*").c_str(), 31, &record); r == 0; r = FindNext(&record)) {
    cleaner.push_back(reinterpret_cast<const char*>(record.bytes + kFindNameOffset));
  }
  // This search has no closing call here. Running it to the end leaves state null, just as a
  // search that finds nothing does.
  EXPECT_EQ(record.state, nullptr);
  EXPECT_EQ(cleaner, (std::vector<std::string>{"broken.zip", "dirlink", "link.zip", "pipe.zip",
                                               "real.zip", "target"}));
}

TEST_F(FilesTest, ReadOnlyFallback) {
  // A running program cannot be opened for writing, not even by root.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  // Asks the kernel directly first. If it grants read and write access, the openers would have no
  // refusal to fall back from and the test would prove nothing.
  int probe = open(self.c_str(), O_RDWR);
  if (probe >= 0) {
    close(probe);
    GTEST_SKIP() << "this kernel lets a running program be opened for writing";
  }
  for (int (*opener)(const char*) : {FileOpen, LongFileOpen}) {
    int handle = opener(self.c_str());
    ASSERT_GE(handle, 0);
    char bytes[4];
    EXPECT_EQ(FileRead(handle, bytes, 4), 4);
    // The literal is split because a hex escape takes as many hex digits as follow: in one piece,
    // the E of "ELF" would be read as part of the number.
    EXPECT_EQ(std::memcmp(bytes, "\x7F" "ELF", 4), 0);
    EXPECT_EQ(FileWrite(handle, "x", 1), -1);
    FileClose(handle);
  }
  if (geteuid() != 0) {  // root writes read-only files, so this part needs another user
    dir.Write("locked.txt", "abc");
    // Made read-only after the content is written, since a user other than root could not write to
    // it afterwards.
    chmod(dir.File("locked.txt").c_str(), 0444);
    int handle = FileOpen(dir.File("locked.txt").c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FileWrite(handle, "x", 1), -1);
    FileClose(handle);
  }
}

TEST_F(FilesTest, LengthOfFourGigabytesAndMore) {
  std::string path = dir.File("huge.bin");
  int fd = open(path.c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse
  close(fd);
  int handle = FileOpen(path.c_str());
  // 5 GiB is 5368709120 and does not fit in 32 bits. The length stops at the largest value; plain
  // truncation would give 1073741824, a believable but wrong size.
  EXPECT_EQ(FileLength(handle), 4294967295u);
  FileClose(handle);
  std::vector<Listed> listed = LongList(dir.path + "/*.*", 0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].size, 4294967295u);
}

TEST_F(FilesTest, ListingIsSortedAndFiltered) {
  const char* files[] = {"b.txt", "A.TXT", "files.bbs", "Zeta", "a_b.zip", ".hidden",
                         "Program Files.txt", "programmer.doc", "program.c"};
  for (const char* name : files) dir.Write(name, "12");
  fs::create_directory(dir.File("mid"));
  fs::create_directory(dir.File(".git"));

  // Case is ignored and the first differing character decides: "Program Files.txt" precedes
  // "program.c" because a space (20h) sorts before a dot (2Eh), and "A.TXT" precedes "a_b.zip"
  // because a dot sorts before an underscore (5Fh).
  EXPECT_EQ(Names(LongList(dir.path + "/*.*", 31)),
            (std::vector<std::string>{".git", ".hidden", "A.TXT", "a_b.zip", "b.txt", "files.bbs",
                                      "mid", "Program Files.txt", "program.c", "programmer.doc",
                                      "Zeta"}));
  // With attributes 0 the eleven names lose .git, .hidden and mid. A leading dot is what makes a
  // name hidden. With 15, below, .hidden returns and makes nine.
  EXPECT_EQ(Names(LongList(dir.path + "/*.*", 0)),
            (std::vector<std::string>{"A.TXT", "a_b.zip", "b.txt", "files.bbs",
                                      "Program Files.txt", "program.c", "programmer.doc", "Zeta"}));
  EXPECT_EQ(Names(LongList(dir.path + "/*.*", 15)).size(), 9u);  // hidden files, no directories

  struct MaskCase {
    const char* mask;
    std::vector<std::string> names;
  };
  // Masks ignore case and cover the whole name. "*.*" and "*" take names without a dot, such as
  // Zeta, but "*." matches nothing here, not even Zeta: its dot must really be in the name.
  const MaskCase masks[] = {
      {"*.TXT", {"A.TXT", "b.txt", "Program Files.txt"}},
      {"?.txt", {"A.TXT", "b.txt"}},
      {"prog*", {"Program Files.txt", "program.c", "programmer.doc"}},
      {"*", {"A.TXT", "a_b.zip", "b.txt", "files.bbs", "Program Files.txt", "program.c",
             "programmer.doc", "Zeta"}},
      {"zeta", {"Zeta"}},
      {"*.", {}},
      {"nothing*", {}},
  };
  for (const MaskCase& m : masks) {
    EXPECT_EQ(Names(LongList(dir.path + "/" + m.mask, 0)), m.names) << m.mask;
  }

  std::vector<Listed> listed = LongList(dir.path + "/*.*", 0);
  // A name that already fits eight plus three characters has an empty alias, whatever its case.
  // "Program Files.txt" has a space and "programmer.doc" has ten letters before the dot, so these
  // two share the stem PROGRA and are numbered in listing order.
  std::vector<std::string> aliases;
  for (const Listed& item : listed) aliases.push_back(item.shortName);
  EXPECT_EQ(aliases, (std::vector<std::string>{"", "", "", "", "PROGRA~1.TXT", "", "PROGRA~2.DOC",
                                               ""}));
  EXPECT_EQ(listed[0].size, 2u);
}

// The order is CompareNoCase, then byte value for names that differ only in
// case: names sharing long beginnings, prefixes of each other, Cyrillic.
TEST_F(FilesTest, ListingOrderIsTheCaseFoldedOrder) {
  // Names in CP866. The last four bytes are two Cyrillic letter pairs whose cases lie at different
  // distances, A0h to 80h and E0h to 90h, so folding by one fixed offset would sort them wrongly.
  const std::string pieces[] = {"a", "A", "b", "~", " ", ".", "1", "\xA0", "\x80", "\xE0", "\x90"};
  // A fixed seed, so each run makes the same names and a failure can be repeated.
  std::mt19937 random(11);
  std::set<std::string> names = {"abcdefgh", "ABCDEFGHI", "abcdefghi", "abcdefgh.b", "abcdefgh.A"};
  while (names.size() < 300) {
    std::string name = random() % 2 ? "Long common start " : "";
    for (int n = 1 + random() % 12; n > 0; --n) name += pieces[random() % 11];
    // A name with a leading dot would be hidden and missing from a listing with attributes 0. At
    // least one piece is always added, so the name is never empty here.
    if (name[0] == '.' || name.back() == ' ' || name.back() == '.') continue;
    names.insert(name);
  }
  for (const std::string& name : names) {
    int handle = FileCreate(dir.File(name).c_str());
    ASSERT_GE(handle, 0) << name;
    FileClose(handle);
  }
  std::vector<std::string> expected(names.begin(), names.end());
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    int order = CompareNoCase(a.c_str(), b.c_str());
    // Names equal but for case fall back to byte order. Names in the set are distinct, so no two
    // tie and there is exactly one right order.
    return order != 0 ? order < 0 : a < b;
  });
  EXPECT_EQ(Names(LongList(dir.path + "/*.*", 0)), expected);
  std::vector<std::string> read;
  ASSERT_EQ(ReadDirectoryNames(dir.path.c_str(), &read), 0);
  EXPECT_EQ(read, expected);
}

TEST_F(FilesTest, MissingDirectoryAndEmptyResults) {
  // A leftover value, not a handle from an earlier search: after the failed first call and the
  // close, LongFindNext must still answer -1.
  int32_t handle = 7;
  LongFindRecord record;
  EXPECT_EQ(LongFindFirst(dir.File("none/*.*").c_str(), 31, &handle, &record), -1);
  LongFindClose(&handle);  // harmless
  EXPECT_EQ(LongFindNext(&handle, &record), -1);
  EXPECT_EQ(LongFindFirst((dir.path + "/*.*").c_str(), 31, &handle, &record), -1);  // empty
  LongFindClose(&handle);
  FindRecord find;
  EXPECT_EQ(FindFirst(dir.File("*.zzz").c_str(), 31, &find), -1);
  EXPECT_EQ(find.state, nullptr);
  // Far longer than Linux allows for one name or a whole path. Each call must fail, not act on a
  // shortened path.
  std::string tooLong = dir.path + "/" + std::string(5000, 'a');
  EXPECT_EQ(FileCreate(tooLong.c_str()), -1);
  EXPECT_EQ(FileOpen(tooLong.c_str()), -1);
  EXPECT_EQ(LongFindFirst((tooLong + "/*.*").c_str(), 31, &handle, &record), -1);
  LongFindClose(&handle);
}

TEST_F(FilesTest, CyrillicNamesRoundTrip) {
  // One byte for each letter here, two on disk: 10 bytes become 16 in UTF-8.
  const std::string cp866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";  // "Привет.txt"
  int handle = FileCreate(dir.File(cp866).c_str());
  ASSERT_GE(handle, 0);
  FileClose(handle);
  // Looks at the disk without the code page layer, so it proves the stored name is UTF-8. The
  // listing below then proves the way back.
  EXPECT_TRUE(fs::exists(dir.File("Привет.txt")));
  EXPECT_EQ(Names(LongList(dir.path + "/*.*", 0)), (std::vector<std::string>{cp866}));
  // Capital letters of the same name open it: "ПРИВЕТ.TXT".
  handle = LongFileOpen(dir.File("\x8F\x90\x88\x82\x85\x92.TXT").c_str());
  EXPECT_GE(handle, 0);
  FileClose(handle);
}

// Global because the hook is a plain function pointer and carries no context. Tests clear it
// before they look at what was reported.
std::vector<std::string> reported;
void RecordUnlistable(const char* nameShown) { reported.push_back(nameShown); }

TEST_F(FilesTest, UnrepresentableNamesGoToTheHook) {
  dir.Write("日本.txt", "x");
  dir.Write("ok.txt", "x");
  fs::create_directory(dir.File("dir☃"));
  reported.clear();
  unlistableNameHook = RecordUnlistable;
  std::string base = dir.path + "/";
  EXPECT_EQ(Names(LongList(base + "*.*", 31)), (std::vector<std::string>{"ok.txt"}));
  // One question mark stands for each character, not each byte. With 31 the directory is reported
  // but the file is not; the search with attributes 0 reports the file, so a walk doing both names
  // each once.
  EXPECT_EQ(reported, (std::vector<std::string>{base + "dir?"}));
  reported.clear();
  EXPECT_EQ(Names(LongList(base + "*.*", 0)), (std::vector<std::string>{"ok.txt"}));
  EXPECT_EQ(reported, (std::vector<std::string>{base + "??.txt"}));
  // Cleared again, since the hook would otherwise go on recording names met by later tests.
  unlistableNameHook = nullptr;
}

// A walk lists a directory's subdirectories, enters them, then searches the
// same reading for files: those are examined then, as a new listing would
// examine them, and what was gone by then is left out.
TEST_F(FilesTest, SearchingAgainReadsTheFilesWhenTheirTurnComes) {
  dir.Write("a.txt", "12");
  dir.Write("b.zip", "1");
  dir.Write("Program Files.txt", "123");
  dir.Write("gone.txt", "1");
  dir.Write(".hidden.txt", "1");
  dir.Write("日本.txt", "1");
  fs::create_symlink(dir.File("b.zip"), dir.File("link.zip"));
  fs::create_directory(dir.File("Sub"));
  reported.clear();
  unlistableNameHook = RecordUnlistable;
  int32_t handle = 0;
  LongFindRecord record;
  // The attributes shifted into the high byte are required, not just allowed, so this search gives
  // directories alone. The unrepresentable file is not reported yet either.
  int result = LongFindFirst((dir.path + "/*.*").c_str(), 31 | (kAttributeDirectory << 8), &handle, &record);
  EXPECT_EQ(Names(ListFrom(result, &handle, &record)), (std::vector<std::string>{"Sub"}));
  EXPECT_TRUE(reported.empty());
  // While the subdirectories are walked.
  dir.Write("a.txt", "12345");
  dir.Write("b.zip", "1234567");
  fs::remove(dir.File("gone.txt"));
  dir.Write("new.txt", "1");
  struct timeval stamps[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimes(dir.File("Program Files.txt").c_str(), stamps), 0);

  // Takes up the open handle with a new mask and attributes, and its result is used like that of a
  // first call. The names are those read earlier, so new.txt is missed; gone.txt fails when it is
  // examined, and .hidden.txt is barred by attributes 0.
  result = LongFindAgain(&handle, "*.txt", 0, &record);
  std::vector<Listed> texts = ListFrom(result, &handle, &record);
  EXPECT_EQ(Names(texts), (std::vector<std::string>{"a.txt", "Program Files.txt"}));
  EXPECT_EQ(reported, (std::vector<std::string>{dir.path + "/??.txt"}));
  // Cleared before the second search, which meets the same unrepresentable name.
  unlistableNameHook = nullptr;
  // The same reading can be searched more than once, and each search starts from the beginning.
  result = LongFindAgain(&handle, "*.*", 0, &record);
  std::vector<Listed> files = ListFrom(result, &handle, &record);
  LongFindClose(&handle);
  // Every detail as a new listing gives it, without the file made meanwhile.
  std::vector<Listed> fresh = LongList(dir.path + "/*.*", 0);
  // A fresh listing sees the file made after the first reading, so it is taken out before the two
  // are compared field by field.
  fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](const Listed& l) { return l.name == "new.txt"; }),
              fresh.end());
  EXPECT_EQ(Names(files), (std::vector<std::string>{"a.txt", "b.zip", "link.zip", "Program Files.txt"}));
  EXPECT_TRUE(files == fresh);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].size, 5u);
  EXPECT_EQ(files[2].size, 7u);  // the link's target, as it is now
  EXPECT_EQ(files[3].shortName, "PROGRA~1.TXT");
  EXPECT_EQ(texts[1].date, files[3].date);

  // A directory that went away while its subdirectories were walked.
  fs::create_directory(dir.File("Sub/inner"));
  dir.Write("Sub/x.txt", "1");
  result = LongFindFirst((dir.path + "/Sub/*.*").c_str(), 31 | (kAttributeDirectory << 8), &handle, &record);
  EXPECT_EQ(result, 0);
  fs::rename(dir.File("Sub"), dir.File("Moved"));
  // When the directory is gone, LongFindAgain fails, closes the search itself and sets the handle
  // to -1, so no LongFindClose follows.
  EXPECT_EQ(LongFindAgain(&handle, "*.*", 0, &record), -1);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(LastFileError(), ENOENT);
  EXPECT_EQ(LongFindAgain(&handle, "*.*", 0, &record), -1);  // a closed handle
}

TEST_F(FilesTest, DatesInDosFormClamped) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  };
  // The date packs the year since 1980, the month and the day; the time packs hours, minutes and
  // seconds halved, so 31 becomes 15. Seven bits of year end at 1980 + 127 = 2107. Noon in 1975
  // becomes midnight on 1 January 1980, and 2150 becomes the last even second of 2107.
  const Case cases[] = {
      {2001, 3, 15, 13, 45, 31, (21 << 9) | (3 << 5) | 15, (13 << 11) | (45 << 5) | 15},
      {1975, 6, 1, 12, 0, 0, (0 << 9) | (1 << 5) | 1, 0},
      {2150, 1, 1, 0, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const Case& c : cases) {
    std::tm local = {};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // Lets the library work out whether summer time applies. A wrong guess could move the stamp by
    // an hour, and the listing shows local time.
    local.tm_isdst = -1;
    time_t stamp = mktime(&local);
    dir.Write("dated", "x");
    struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
    // Has to follow the write, which itself sets the modification time to now. The second of the
    // two times is the modification time.
    ASSERT_EQ(utimes(dir.File("dated").c_str(), times), 0);
    std::vector<Listed> listed = LongList(dir.path + "/*.*", 0);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].date, c.date) << c.year;
    EXPECT_EQ(listed[0].time, c.time) << c.year;
  }
}

TEST_F(FilesTest, ClockIsPlausible) {
  DateRecord date;
  TimeRecord time;
  GetDate(&date);
  GetTime(&time);
  EXPECT_GE(date.year, 2020);
  EXPECT_TRUE(date.month >= 1 && date.month <= 12);
  EXPECT_TRUE(date.day >= 1 && date.day <= 31);
  EXPECT_LT(time.hour, 24);
  EXPECT_LT(time.hundredths, 100);
}

TEST(ShortNamesTest, ValidEightThreeNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The limits are eight characters, one dot and three more: "12345678.123" just fits. A second
  // dot, a space, a plus sign, an empty base or a trailing dot is refused; lower case, CP866
  // letters, "~" and "_" are allowed.
  const Case cases[] = {{"README.TXT", true},  {"readme.txt", true}, {"A", true},
                        {"12345678.123", true}, {"123456789", false}, {"A.1234", false},
                        {"A.B.C", false},       {"my file", false},   {".txt", false},
                        {"a+b.txt", false},     {"name.", false},     {"\x8F\xE0.txt", true},
                        {"a~1.t_t", true}};
  for (const Case& c : cases) EXPECT_EQ(IsShortName(c.name), c.valid) << c.name;
}

// The aliases MakeShortNames gives a table of these names, in this order.
std::vector<std::string> AliasesOf(const std::vector<std::string>& names) {
  DirTable table;
  for (const std::string& name : names) AddDirEntry(&table, name.c_str(), nullptr);
  // Runs once the whole table is filled, because an alias depends on the other names in it.
  // Entries keep the order of the names given, so results can be matched by index.
  MakeShortNames(&table);
  std::vector<std::string> aliases;
  for (const DirEntry& entry : table.entries) aliases.push_back(DirShortName(table, entry));
  return aliases;
}

TEST(ShortNamesTest, AliasesNumberedInOrder) {
  // Spaces and inner dots drop out, the last dot starts the extension, and both parts are cut:
  // "my.long.name.html" gives MYLONG~1.HTM. The number runs per stem even when extensions differ,
  // hence PROGRA~1, PROGRA~2.DOC and PROGRA~3.GZ.
  std::vector<std::string> names = {"Program Files", "program.c", "programmer.docx", "Programs.tar.gz",
                                    "a b.txt", "my.long.name.html", "\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0.txt"};
  // These continue the PROGRA count at 4, so index 12 gets 9 and index 13 gets 10.
  for (int i = 0; i < 9; ++i) names.push_back("Program Files " + std::to_string(i));
  std::vector<std::string> aliases = AliasesOf(names);
  const char* expected[] = {"PROGRA~1", "", "PROGRA~2.DOC", "PROGRA~3.GZ", "AB~1.TXT",
                            "MYLONG~1.HTM", "\x8F\x90\x88\x82\x85\x92~1.TXT"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(aliases[i], expected[i]) << names[i];
  EXPECT_EQ(aliases[12], "PROGRA~9");
  EXPECT_EQ(aliases[13], "PROGR~10");  // two digits take room from the stem
}

// A record holds an alias by its number alone: made again from the name and
// the number, it is the alias MakeShortNames gave.
TEST(ShortNamesTest, EveryAliasIsMadeAgainFromItsNumber) {
  std::vector<std::string> names = {"a~b long.txt", "long name.~ab", "+ +", "+++.txt", "long name.", "my.long.name.html",
                                    "\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0.txt", "x y"};
  // Enough names with one stem to reach numbers of three digits.
  for (int i = 0; i < 120; ++i) names.push_back("Program Files " + std::to_string(i) + ".tar.gz");
  std::vector<std::string> aliases = AliasesOf(names);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& alias = aliases[i];
    // The number: the digits that end the alias's base, after its last "~".
    std::string base = alias.substr(0, alias.find('.'));
    // Searches from the end because a name's own "~" can remain in the stem, as it may for "a~b
    // long.txt".
    size_t tilde = base.rfind('~');
    ASSERT_NE(tilde, std::string::npos) << names[i];
    std::string digits = base.substr(tilde + 1);
    char made[16];
    int length = NumberedShortName(names[i].data(), static_cast<int>(names[i].size()), digits.data(),
                                   static_cast<int>(digits.size()), made);
    EXPECT_EQ(std::string(made, static_cast<size_t>(length)), alias) << names[i];
  }
  char made[16];
  NumberedShortName("Big one.txt", 11, "1234567", 7, made);
  EXPECT_STREQ(made, "~1234567.TXT");  // seven digits leave no room for the stem
}

// Aliases are unique in their directory: never a real name, never one given before.
TEST(ShortNamesTest, AliasesAreUniqueInTheirDirectory) {
  std::vector<std::string> names;
  // Nine names in each group use the six-letter stems LONGFA and LONGFB. The tenth of each needs
  // two digits, which shortens both to LONGF: group A takes LONGF~10, so group B has to move on to
  // 11.
  for (char group : {'A', 'B'}) {
    for (int i = 0; i < 10; ++i) names.push_back(std::string("LongF") + group + " file " + std::to_string(i) + ".txt");
  }
  names.push_back("progra~1.txt");  // a real name that looks like an alias
  names.push_back("Program Files.txt");
  names.push_back("+++.txt");
  names.push_back("+ +");
  // Enough names that the table of taken names grows several times.
  for (int i = 0; i < 300; ++i) names.push_back("zz~" + std::to_string(i) + " long name");
  std::vector<std::string> aliases = AliasesOf(names);
  EXPECT_EQ(aliases[9], "LONGF~10.TXT");
  EXPECT_EQ(aliases[19], "LONGF~11.TXT");
  EXPECT_EQ(aliases[20], "");
  // PROGRA~1.TXT is already taken by the real name "progra~1.txt", since names are compared
  // without regard to case.
  EXPECT_EQ(aliases[21], "PROGRA~2.TXT");
  EXPECT_EQ(aliases[22], "_~1.TXT");
  EXPECT_EQ(aliases[23], "_~2");  // the count runs on per stem
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string shown = aliases[i].empty() ? names[i] : aliases[i];
    // Folded before the check, because two names that differ only in case count as the same. The
    // cast keeps bytes above 7Fh from turning negative.
    for (char& c : shown) c = static_cast<char>(FoldCase(static_cast<uint8_t>(c)));
    EXPECT_TRUE(seen.insert(shown).second) << shown;
  }
}

}  // namespace
