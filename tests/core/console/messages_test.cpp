/*
 * Checks how message texts are expanded and how the language table is loaded, looked up and saved.
 * Formatting tests compare the output buffer with an expected string. Table tests write a small
 * file of records, each a length byte followed by that many characters, load it into the global
 * LangTable and read back entries or a saved copy. The last tests load the shipped files and hold
 * them against the message numbers, the screen width and the built-in fallback texts. The table is
 * shared by the process, so the fixtures free it after each test.
 */
#include "core/console/messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/message_ids.h"
#include "platform/strings.h"
#include "support/run_program.h"

namespace {

// The arguments are a vector, so a case can pass fewer than its format refers to, or a null one.
struct FormatCase {
  const char* format;
  std::vector<const char*> args;
  std::string expected;
};

// Raw line breaks in a format are dropped and a tab becomes a blank, so a format moves the write
// position only through %ENTER and %HOME. Inserted arguments are not scanned again, which is why
// "%2S" inside one survives. Digits followed by a letter other than S take that letter with them:
// "x%1Ty" gives "xy".
TEST(FormatMessage, ExpandsEscapes) {
  const FormatCase cases[] = {
      {"%1S and %2S", {"cats", "dogs"}, "cats and dogs"},
      {"%2s<%1s", {"a", "b"}, "b<a"},
      {"100%% sure", {}, "100% sure"},
      {"%% x", {}, "% x"},
      {"%%ENTER", {}, "%ENTER"},
      {"one%ENTERtwo", {}, "one\n\rtwo"},
      {"one%entertwo", {}, "one\n\rtwo"},
      {"a%HOMEb", {}, "a\rb"},
      {"a%hOmEb", {}, "a\rb"},
      {"x%1Ty", {"arg"}, "xy"},
      {"%ENTE", {}, "NTE"},  // "%E" is an unknown escape, the rest stays
      {"end%", {}, "end"},
      {"end%12", {"a"}, "end"},
      {"a\nb\rc", {}, "abc"},
      {"a\tb", {}, "a b"},
      // References to arguments that were not passed insert nothing.
      {"[%3S]", {"a", "b"}, "[]"},
      {"[%0S]", {"a"}, "[]"},
      {"[%S]", {"a"}, "[]"},
      {"[%99999999999999999999S]", {"a"}, "[]"},
      {"[%1S]", {}, "[]"},
      {"[%1S]", {nullptr}, "[]"},
      // Arguments go in as they are.
      {"[%1S]", {"x\n\r%2S\ty"}, "[x\n\r%2S\ty]"},
      {"%1S%1S", {"ab"}, "abab"},
  };
  for (const FormatCase& c : cases) {
    char out[kMessageBufferSize];
    FormatMessageArgs(out, sizeof out, c.format, c.args.data(), static_cast<int>(c.args.size()));
    EXPECT_EQ(std::string(out), c.expected) << "format: " << c.format;
  }
}

// The result is the buffer itself, so a call can stand directly where a string is wanted. A null
// format gives an empty string.
TEST(FormatMessage, VariadicCallFillsMessageBuffer) {
  char* result = FormatMessage(messageBuffer, "Area %1S: %2S", "FILES", "new.zip");
  EXPECT_EQ(result, messageBuffer);
  EXPECT_STREQ(messageBuffer, "Area FILES: new.zip");
  EXPECT_STREQ(FormatMessage(messageBuffer, nullptr), "");
}

// The output is cut one byte short of the buffer size, which leaves room for the closing zero.
TEST(FormatMessage, StaysInsideItsBuffer) {
  std::string huge(3 * kMessageBufferSize, 'x');
  FormatMessage(messageBuffer, "%1S%1S", huge.c_str());
  EXPECT_EQ(StringLength(messageBuffer), kMessageBufferSize - 1);

  // Seven characters fit beside the zero: three whole breaks take six, and the fourth keeps only
  // its line feed.
  char small[8];
  FormatMessageArgs(small, sizeof small, "%ENTER%ENTER%ENTER%ENTER", nullptr, 0);
  EXPECT_EQ(std::string(small), "\n\r\n\r\n\r\n");
}

// Writing straight into the buffer would put "<" over the "a" before the argument had been read,
// so the formatter must not build its result there while it still needs the argument.
TEST(FormatMessage, ArgumentMayBeTheOutputBuffer) {
  StringCopy(messageBuffer, "abc");
  FormatMessage(messageBuffer, "<%1S|%1S>", messageBuffer);
  EXPECT_STREQ(messageBuffer, "<abc|abc>");
}

// The language table is the process's own: each test leaves it empty.
class LangTableTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeLangTable(); }
  ScratchDir dir;
  std::string Path(const std::string& name) { return dir.File(name); }
  static std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (int i = 0; i < langCount; ++i) entries.push_back(LangTable[i]);
    return entries;
  }
};

TEST_F(LangTableTest, LoadsDamagedAndShortFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;
  };
  // The literals are split after a hex escape because "\x03abc" would read the letters as more hex
  // digits. The explicit length 8 keeps the zero byte of the empty record, where a plain C string
  // would end.
  const Case cases[] = {
      {"zero bytes", "", {}},
      {"empty record between two", std::string("\x03" "abc" "\x00" "\x02" "xy", 8), {"abc", "", "xy"}},
      {"last record cut short keeps its bytes", "\x03" "abc" "\x05" "de", {"abc", "de"}},
      {"only a length byte", "\x05", {""}},
      {"longest record cut short", "\xff" + std::string(10, 'q'), {std::string(10, 'q')}},
      {"CP866 text", "\x03\x8f\xe0\xa8", {"\x8f\xe0\xa8"}},
  };
  // The files are loaded one after another without freeing, so each load has to replace the
  // entries of the one before.
  for (const Case& c : cases) {
    dir.Write("test.lng", c.bytes);
    EXPECT_EQ(LoadLangTable(Path("test.lng").c_str()), static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(Entries(), c.expected) << c.what;
  }
}

// A missing file returns -1, unlike an empty one, which returns 0 and leaves no entries.
TEST_F(LangTableTest, MissingFileLeavesTheTable) {
  dir.Write("test.lng", "\x02" "ok");
  ASSERT_EQ(LoadLangTable(Path("test.lng").c_str()), 1);
  EXPECT_EQ(LoadLangTable(Path("missing.lng").c_str()), -1);
  EXPECT_EQ(Entries(), std::vector<std::string>{"ok"});
}

// Each zero byte is a complete empty record, so the file holds 50 more records than the table has
// slots.
TEST_F(LangTableTest, ReadsAtMostTheTableCapacity) {
  dir.Write("big.lng", std::string(kLangCapacity + 50, '\0'));
  EXPECT_EQ(LoadLangTable(Path("big.lng").c_str()), kLangCapacity);
  EXPECT_EQ(langCount, kLangCapacity);
}

// Entry 0 comes from the file and the others from the fallback texts, so the loop starts at 1.
// Indexes below 0 or past the messages give an empty string instead of reading outside the table.
TEST_F(LangTableTest, MissingEntryShowsFallbackOrNothing) {
  dir.Write("short.lng", "\x02" "hi");
  ASSERT_EQ(LoadLangTable(Path("short.lng").c_str()), 1);
  EXPECT_STREQ(LangEntry(0), "hi");
  EXPECT_STREQ(LangEntry(kLangScanArea), "Scanning area %1S%HOME");
  EXPECT_STREQ(LangEntry(-1), "");
  EXPECT_STREQ(LangEntry(kLangCapacity + 5), "");
  EXPECT_STREQ(LangEntry(kLangMessageCount), "");
  // Every message the program uses has a text of its own.
  for (int i = 1; i < kLangMessageCount; ++i) EXPECT_GT(StringLength(LangEntry(i)), 0) << i;
  EXPECT_NE(std::string(LangEntry(kLangTempPathNotSet)).find("TempPath"), std::string::npos);
}

// The four records include an empty one and one of 255 characters, the most a length byte can
// state. The first literal needs its length 6 to keep the zero byte.
TEST_F(LangTableTest, SaveWritesWhatLoadReads) {
  std::string bytes = std::string("\x03" "one" "\x00" "\xff", 6) + std::string(255, 'L') + "\x02\x8f\xe0";
  dir.Write("round.lng", bytes);
  ASSERT_EQ(LoadLangTable(Path("round.lng").c_str()), 4);
  ASSERT_EQ(SaveLangTable(Path("copy.lng").c_str()), 0);
  EXPECT_EQ(dir.Read("copy.lng"), bytes);
  EXPECT_FALSE(dir.Exists("copy.lng.new"));

  // An edited entry replaces the old file's contents.
  std::free(LangTable[0]);
  // Entries are released with free, so a replacement must come from malloc: three letters and the
  // zero.
  LangTable[0] = static_cast<char*>(std::malloc(4));
  StringCopy(LangTable[0], "two");
  ASSERT_EQ(SaveLangTable(Path("round.lng").c_str()), 0);
  ASSERT_EQ(LoadLangTable(Path("round.lng").c_str()), 4);
  EXPECT_STREQ(LangTable[0], "two");
}

// In one byte a length of 300 would wrap to 44, and a loader would take the remaining 256 letters
// for further records. The save therefore cuts the text to 255.
TEST_F(LangTableTest, SaveCutsTextsTooLongForARecord) {
  dir.Write("one.lng", "\x01" "a" "\x01" "b");
  ASSERT_EQ(LoadLangTable(Path("one.lng").c_str()), 2);
  std::free(LangTable[0]);
  LangTable[0] = static_cast<char*>(std::malloc(301));
  std::string longText(300, 'z');
  StringCopy(LangTable[0], longText.c_str());
  ASSERT_EQ(SaveLangTable(Path("one.lng").c_str()), 0);
  ASSERT_EQ(LoadLangTable(Path("one.lng").c_str()), 2);  // the record behind is still whole
  EXPECT_EQ(std::string(LangTable[0]), std::string(255, 'z'));
  EXPECT_STREQ(LangTable[1], "b");
}

// The save writes beside the target under the name with ".new" added. When that fails, the target
// has not been touched yet.
TEST_F(LangTableTest, FailedSaveKeepsTheOldFile) {
  dir.Write("keep.lng", "\x03" "old");
  ASSERT_EQ(LoadLangTable(Path("keep.lng").c_str()), 1);
  // The new file cannot be made where a directory takes its name.
  ASSERT_EQ(RunShell("mkdir " + ShellQuote(Path("keep.lng.new"))), 0);
  EXPECT_EQ(SaveLangTable(Path("keep.lng").c_str()), -1);
  EXPECT_EQ(dir.Read("keep.lng"), "\x03" "old");
  EXPECT_EQ(SaveLangTable(Path("no/such/dir.lng").c_str()), -1);
  EXPECT_EQ(SaveLangTable(""), -1);
}

// Here the ".new" file can be written and the step onto the target fails, so the save has to
// remove what it made.
TEST_F(LangTableTest, RenameOntoADirectoryFails) {
  dir.Write("x.lng", "\x01" "x");
  ASSERT_EQ(LoadLangTable(Path("x.lng").c_str()), 1);
  ASSERT_EQ(RunShell("mkdir " + ShellQuote(Path("target"))), 0);
  EXPECT_EQ(SaveLangTable(Path("target").c_str()), -1);
  EXPECT_FALSE(dir.Exists("target.new"));
}

// A language file reached through a link: the link stays a link and the file
// it names gets the new content with its permission bits.
TEST_F(LangTableTest, SaveReplacesTheFileALinkNamesAndKeepsItsMode) {
  dir.Write("real.lng", "\x03" "old");
  // Under the common umask 022 a new file gets 0644, so 0640 shows whether the mode was carried
  // over.
  ASSERT_EQ(chmod(Path("real.lng").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.lng", Path("link.lng").c_str()), 0);
  ASSERT_EQ(LoadLangTable(Path("link.lng").c_str()), 1);
  std::free(LangTable[0]);
  LangTable[0] = static_cast<char*>(std::malloc(4));
  StringCopy(LangTable[0], "new");
  ASSERT_EQ(SaveLangTable(Path("link.lng").c_str()), 0);
  // lstat describes the link itself, while stat follows it to the file.
  struct stat link, real;
  ASSERT_EQ(lstat(Path("link.lng").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(stat(Path("real.lng").c_str(), &real), 0);
  EXPECT_EQ(real.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Read("real.lng"), "\x03" "new");
  EXPECT_FALSE(dir.Exists("real.lng.new"));
}

// The shipped language files, as the build made them.
class ShippedLanguageTest : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { FreeLangTable(); }
};

// Holds the tests tied to one language; a TEST_P would run them for each file.
class ShippedLanguage : public ::testing::Test {
 protected:
  void TearDown() override { FreeLangTable(); }
};

// A file with too few records would still appear to work, since lookups fall back to built-in
// texts. The exact count catches that.
TEST_P(ShippedLanguageTest, HoldsEveryMessage) {
  std::string path = std::string(KESTRAN_DATA_DIR) + "/" + GetParam();
  ASSERT_EQ(LoadLangTable(path.c_str()), kLangMessageCount);
  for (int i = 0; i < langCount; ++i) EXPECT_GT(StringLength(LangTable[i]), 0) << i;
  // The one-row prompts carry no line break.
  for (int i : {kLangAskStopScan, kLangAskStopBuild, kLangTypeDescription, kLangLanguageNotSaved}) {
    FormatMessage(messageBuffer, LangEntry(i), "x", "y");
    EXPECT_EQ(std::string(messageBuffer).find_first_of("\n\r"), std::string::npos) << i;
  }
}

TEST_P(ShippedLanguageTest, UsageLinesFitTheScreen) {
  std::string path = std::string(KESTRAN_DATA_DIR) + "/" + GetParam();
  ASSERT_NE(LoadLangTable(path.c_str()), -1);
  // Columns taken on the first row by "KESTRAN2" and the command word.
  const int prefix[] = {0, 14, 14, 16, 14, 14, 8, 0, 0};
  // The prefix table needs an element for each entry up to kLangUsagePressKey. A prefix of 14 is
  // the 8 letters of "KESTRAN2" plus the 6 of " SCAN ".
  for (int entry = 0; entry <= kLangUsagePressKey; ++entry) {
    std::string text = FormatMessage(messageBuffer, LangEntry(entry));
    int column = prefix[entry];
    for (char c : text) {
      if (c == '\n' || c == '\r') column = 0;
      else ++column;
      // The column counts characters already placed, so 80 means that column 79 is filled; one
      // more would be dropped by the console.
      EXPECT_LE(column, 80) << GetParam() << " entry " << entry;
    }
    // Entries 1-6 end their own rows.
    if (entry >= 1 && entry <= 6) {
      EXPECT_EQ(text.substr(text.size() - 2), "\n\r") << entry;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageTest, ::testing::Values("english.lng", "russian.lng"));

// The English texts exist twice, in the file and in kLangFallbacks, so a change to one has to be
// made in the other.
TEST_F(ShippedLanguage, EnglishMatchesTheFallbackTexts) {
  std::string path = std::string(KESTRAN_DATA_DIR) + "/english.lng";
  ASSERT_NE(LoadLangTable(path.c_str()), -1);
  for (const LangFallback& entry : kLangFallbacks) {
    ASSERT_LT(entry.index, langCount);
    EXPECT_STREQ(LangTable[entry.index], entry.text) << entry.index;
  }
}

// Eight letters take eight bytes in this code page; in UTF-8 they would take sixteen.
TEST_F(ShippedLanguage, RussianIsCp866) {
  std::string path = std::string(KESTRAN_DATA_DIR) + "/russian.lng";
  ASSERT_NE(LoadLangTable(path.c_str()), -1);
  // "Просмотр" in code page 866.
  EXPECT_EQ(std::string(LangEntry(kLangScanArea)).substr(0, 8), "\x8f\xe0\xae\xe1\xac\xae\xe2\xe0");
}

}  // namespace
