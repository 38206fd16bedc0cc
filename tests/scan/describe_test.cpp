// Descriptions of new files: real ZIP archives unpacked by unzip, information
// files, ID3v1 tags, text paragraphs and fixed texts.
#include "support/console_visual.h"
#include "scan/describe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "core/process/start_dir.h"
#include "platform/files.h"
#include "support/run_program.h"

namespace {

// The start of the log line for a failed program, up to where its status goes.
std::string FailurePrefix(const std::string& program) { return program + " failed with exit status "; }

// %ARCHIVE becomes the archive's path. %FILE becomes two arguments in one run, file_id.diz and
// <base name>.inf, as the recorder test below shows. -o overwrites without asking, so a file left
// in the directory cannot stop the run at a question. -C matches member names in any case, and -j
// drops stored paths.
const char kUnzipLine[] = "unzip -o -C -j %ARCHIVE %FILE";

// Sets up an area directory and a temporary directory in a scratch tree, and
// the configuration's Unpack, Comment and CutComm lines, for one DescribeFile.
class DescribeTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  // The current directory belongs to the whole process, so SetUp saves it here and TearDown goes
  // back to it.
  char previousDir[4096] = {};
  int zipCount = 0;
  int previousVisual = 0;
  DescribedFile file = {};

  void SetUp() override {
    ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
    mkdir(scratch.File("area").c_str(), 0755);
    mkdir(scratch.File("temp").c_str(), 0755);
    // Unpackers write into the current directory, and tests that run none put file_id.diz or an
    // .inf straight into temp/.
    ASSERT_EQ(chdir(scratch.File("temp").c_str()), 0);
    ResetConfig();
    previousVisual = Config.visualMode;
    UseVisual(-1);
    // Log() reads this same file, so a test can require that nothing at all was logged.
    logHandle = FileCreate(scratch.File("test.log").c_str());
    // Relative area directories are resolved against startDir, not the current directory. The two
    // differ here (scratch root and temp/), so a mix-up between them shows.
    snprintf(startDir, sizeof startDir, "%s", scratch.path.c_str());
    SetDirectory(scratch.File("area") + "/");
  }

  void TearDown() override {
    FileClose(logHandle);
    logHandle = -1;
    UseVisual(previousVisual);
    ResetConfig();
    startDir[0] = 0;
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // scratch tree by the time scratch goes away.
    ASSERT_EQ(chdir(previousDir), 0);
  }

  // Words in Config lines are allocated, not pointers into a caller's temporary string. A test
  // that empties a line itself releases them with FreeConfigText.
  static char* Text(const std::string& s) { return NewConfigText(s.c_str()); }

  void SetDirectory(const std::string& path) { snprintf(file.directory, sizeof file.directory, "%s", path.c_str()); }

  // The current file's long name, base name and extension, as SCAN splits them.
  void SetFile(const std::string& longName) {
    snprintf(file.longName, sizeof file.longName, "%s", longName.c_str());
    // The last dot splits the name and stays with the extension: "read.me.txt" gives "read.me" and
    // ".txt", while "README" gives "README" and an empty extension.
    size_t dot = longName.rfind('.');
    std::string base = dot == std::string::npos ? longName : longName.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : longName.substr(dot);
    snprintf(file.baseName, sizeof file.baseName, "%s", base.c_str());
    snprintf(file.extension, sizeof file.extension, "%s", ext.c_str());
  }

  // Builds the line as words: the extension in w[0], "?" in w[1], the command from w[2] on.
  // kUnzipLine has six words, so wordCount ends as 8.
  void AddUnpack(const std::string& extension, const std::string& command) {
    ConfigLine& line = Config.unpacks.lines[Config.unpacks.count++];
    line.w[0] = Text(extension);
    line.w[1] = Text("?");
    int n = 2;
    size_t start = 0;
    while (start < command.size()) {
      size_t blank = command.find(' ', start);
      if (blank == std::string::npos) blank = command.size();
      // Two blanks in a row, or one at the start, give an empty piece with blank == start; it is
      // skipped and takes no word.
      if (blank > start) line.w[n++] = Text(command.substr(start, blank - start));
      start = blank + 1;
    }
    line.wordCount = static_cast<uint8_t>(n);
  }

  // Rules are tried in the order they were added, so tests add the specific kinds first and ELSE
  // last.
  void AddComment(const std::string& kind, const std::string& format) {
    ConfigLine& line = Config.comments.lines[Config.comments.count++];
    line.w[0] = Text(kind);
    line.w[1] = Text(format);
    line.wordCount = 2;
  }

  void AddCutComm(const std::string& text) {
    ConfigLine& line = Config.cutComms.lines[Config.cutComms.count++];
    line.w[0] = Text(text);
    line.wordCount = 1;
  }

  // Makes area/<archive> with zip from the given members (name, contents).
  void MakeZip(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& members) {
    // Each archive gets a work directory of its own, so members of an earlier one cannot slip in.
    // Writing the members creates that directory before the shell command enters it; the cd lets
    // zip store bare member names.
    std::string work = "zipwork-" + std::to_string(zipCount++);
    std::string command = "cd " + ShellQuote(scratch.File(work)) + " && zip -q -X " +
                          ShellQuote(scratch.File("area/" + archive));
    for (const auto& [name, contents] : members) {
      scratch.Write(work + "/" + name, contents);
      command += " " + ShellQuote(name);
    }
    // zip needs at least one input file, so an empty list stands for an archive that holds only
    // readme.txt and therefore no file_id.diz.
    if (members.empty()) {
      scratch.Write(work + "/readme.txt", "nothing to see");
      command += " readme.txt";
    }
    // A fatal assertion returns only from this helper; the calling test goes on to its own checks.
    ASSERT_EQ(RunShell(command), 0) << command;
  }

  // Uses the one DescribedFile again and clears neither it nor temp/. A second call in a test
  // therefore still sees the previous file_id.diz unless the test removes it.
  std::string Describe(const std::string& longName) {
    SetFile(longName);
    DescribeFile(&file);
    return file.description;
  }

  std::string Log() { return scratch.Read("test.log"); }
};

TEST_F(DescribeTest, FileIdDizFromZipKeepsItsLinesWithoutTrailingBreaks) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  AddComment("ELSE", "No description");
  MakeZip("tool.zip", {{"file_id.diz", "Line one\r\nLine two\r\nLine three\r\n\r\n\r\n"}, {"tool.exe", "MZ"}});
  EXPECT_EQ(Describe("tool.zip"), "Line one\r\nLine two\r\nLine three");
  EXPECT_TRUE(scratch.Exists("temp/file_id.diz")) << "unpacked into the current directory";
}

// unzip finds neither requested name and ends with a failure status, yet the file is still
// described: ARCH has no text, so ELSE supplies it.
TEST_F(DescribeTest, ArchiveWithoutFileIdDizGetsTheNextRule) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  AddComment("ELSE", "No description");
  MakeZip("plain.zip", {});
  EXPECT_EQ(Describe("plain.zip"), "No description");
}

// Case is ignored in two places: the ".zip" Unpack line serves ".ZIP", and the unpacked
// FILE_ID.DIZ is found under its capital name. The tab comes out as a blank.
TEST_F(DescribeTest, FileIdDizInCapitalsIsFound) {
  AddUnpack(".zip", kUnzipLine);
  AddComment("ARCH", "DIZ: %1S");
  MakeZip("UPPER.ZIP", {{"FILE_ID.DIZ", "Shouting\ttext\r\n"}});
  EXPECT_EQ(Describe("UPPER.ZIP"), "DIZ: Shouting text");
}

// "uploaded by" matches the capitals in the text. It stands before "-={", so the text ends there,
// and the two blanks in front of it stay: a cut does not trim.
TEST_F(DescribeTest, CutCommEndsTheTextWhereItBegins) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  AddCutComm("-={");
  AddCutComm("uploaded by");
  MakeZip("cut.zip", {{"file_id.diz", "First line\r\nSecond line  UPLOADED BY someone\r\n-={ advert }=-\r\n"}});
  EXPECT_EQ(Describe("cut.zip"), "First line\r\nSecond line  ");
}

// Only blanks, a tab and line breaks remain, so "%1S" would give an empty description; the ARCH
// rule is passed over and the .ZIP rule answers.
TEST_F(DescribeTest, BlankFileIdDizYieldsNothingForPlainFormat) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  AddComment(".ZIP", "A ZIP archive");
  MakeZip("blank.zip", {{"file_id.diz", "   \r\n \t \r\n\r\n"}});
  EXPECT_EQ(Describe("blank.zip"), "A ZIP archive");
}

TEST_F(DescribeTest, ZeroBytesAndTabsBecomeBlanks) {
  AddComment("ARCH", "%1S");
  // The length 10 takes in the literal's own closing zero after the nine written bytes. Zeros
  // inside the text become blanks, and those at the end are trimmed with the line break.
  scratch.Write("temp/file_id.diz", std::string("a\0b\tc\0\0\r\n", 10));
  EXPECT_EQ(Describe("any.bin"), "a b c");
}

TEST_F(DescribeTest, LongFileIdDizIsBoundedByTheBuffer) {
  AddComment("ARCH", "%1S");
  scratch.Write("temp/file_id.diz", std::string(25000, 'x'));
  std::string text = Describe("big.bin");
  EXPECT_EQ(text.size(), static_cast<size_t>(kDescriptionBufferSize - 1));
  AddCutComm("x");  // cut at position 0: empty, so the next rule
  AddComment("ELSE", "fallback");
  EXPECT_EQ(Describe("big.bin"), "fallback");
}

TEST_F(DescribeTest, InformationFileSubjectLine) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  // The archive has no file_id.diz, so ARCH gives nothing and RFRT reads release.inf, named after
  // the archive. Blanks after the marker are skipped, the one before the line break is kept, and
  // the body is left out.
  AddComment("RFRT", "Subject: %1S");
  // "Тема:" in CP866, small letters after the capital; the subject after blanks.
  std::string info = "From: sysop\r\n\x92\xA5\xAC\xA0:  \t New release of the tool \r\nBody text\r\n";
  MakeZip("release.zip", {{"release.inf", info}});
  EXPECT_EQ(Describe("release.zip"), "Subject: New release of the tool ");
}

// Description files written on a UTF-8 host come out in CP866; CP866 and CP437
// pseudo-graphics stay as they are.
TEST_F(DescribeTest, DescriptionFilesInUtf8) {
  AddComment("ARCH", "%1S");
  AddComment("RFRT", "%1S");
  struct Case {
    const char* what;
    const char* file;
    std::string text, expected;
  } cases[] = {
      {"UTF-8 file_id.diz with a mark and an end-of-file byte", "file_id.diz",
       "\xEF\xBB\xBFНовая версия\r\n\x1A", "\x8D\xAE\xA2\xA0\xEF \xA2\xA5\xE0\xE1\xA8\xEF"},
      {"CP866 file_id.diz", "file_id.diz", "\x8D\xAE\xA2\xA0\xEF \xC4\xC4\xB3\r\n", "\x8D\xAE\xA2\xA0\xEF \xC4\xC4\xB3"},
      {"CP437 frame in file_id.diz", "file_id.diz", "\xC9\xCD\xBB\r\n\xBA Tool \xBA\r\n", "\xC9\xCD\xBB\r\n\xBA Tool \xBA"},
      {"UTF-8 information file", "notes.inf", "From: sysop\r\nТема: Новая версия\r\n",
       "\x8D\xAE\xA2\xA0\xEF \xA2\xA5\xE0\xE1\xA8\xEF"},
  };
  for (const Case& c : cases) {
    // Both files must go before each case: ARCH comes before RFRT, so a leftover file_id.diz would
    // hide the information file.
    std::remove(scratch.File("temp/file_id.diz").c_str());
    std::remove(scratch.File("temp/notes.inf").c_str());
    scratch.Write(std::string("temp/") + c.file, c.text);
    EXPECT_EQ(Describe("notes.arj"), c.expected) << c.what;
  }
}

TEST_F(DescribeTest, InformationFileWithoutMarkerStartsAtTheTop) {
  AddComment("RFRT", "%1S");
  // The line break, colon and blank at the top are skipped, the zero byte becomes a blank, and the
  // text stops at the next line break. The capital NOTES.INF is found for notes.arj.
  scratch.Write("temp/NOTES.INF", std::string("\r\n: First\0line\r\nsecond", 22));
  EXPECT_EQ(Describe("notes.arj"), "First line");
  // The marker at the very end leaves nothing after it: the top is taken.
  scratch.Write("temp/NOTES.INF", "top line\r\n\x92\x85\x8C");
  EXPECT_EQ(Describe("notes.arj"), "top line");
}

TEST_F(DescribeTest, NamesThatAShellWouldReadReachTheUnpackerAsOneArgument) {
  std::string recorder = scratch.File("record");
  // The script appends each argument followed by a "--" line, so a name that was split, joined or
  // expanded would change the record, even one with a line feed inside. It unpacks nothing, which
  // leaves the ELSE rule to answer.
  scratch.Write("record", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >> " +
                              ShellQuote(scratch.File("args")) + "\n");
  chmod(recorder.c_str(), 0755);
  AddUnpack(".ZIP", recorder + " x %archive %File");
  AddComment("ELSE", "fixed");
  std::vector<std::string> names = {"a b;touch pwned1.zip", "$(touch pwned2).zip", "`touch pwned3`.zip",
                                    "-rf.zip", "it's \"q\" & | >pwned4.zip", "new\nline.zip"};
  std::string expected;
  for (const auto& name : names) {
    scratch.Write("area/" + name, "not really an archive");
    EXPECT_EQ(Describe(name), "fixed");
    std::string base = name.substr(0, name.size() - 4);
    expected += "x\n--\n" + scratch.File("area/" + name) + "\n--\nfile_id.diz\n--\n";
    // "-rf.inf" would be an option: the information file is not asked for.
    if (base[0] != '-') expected += base + ".inf\n--\n";
  }
  EXPECT_EQ(scratch.Read("args"), expected);
  // A shell that ran part of a name would create these in its current directory, so both temp/ and
  // the scratch root are checked.
  for (const char* p : {"pwned1", "pwned2", "pwned3", "pwned4"}) {
    EXPECT_FALSE(scratch.Exists(p)) << p;
    EXPECT_FALSE(scratch.Exists("temp/" + std::string(p))) << p;
  }
}

TEST_F(DescribeTest, CyrillicArchiveNameReachesUnzip) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  // "Архив.zip": CP866 inside the program, UTF-8 on disk.
  MakeZip("\xD0\x90\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2.zip", {{"file_id.diz", "Cyrillic name"}});
  EXPECT_EQ(Describe("\x80\xE0\xE5\xA8\xA2.zip"), "Cyrillic name");
}

TEST_F(DescribeTest, RelativeAreaDirectoryIsTakenFromTheStartDirectory) {
  AddUnpack(".ZIP", kUnzipLine);
  AddComment("ARCH", "%1S");
  AddComment(".TXT", "Text: %1S");
  SetDirectory("area/");
  MakeZip("rel.zip", {{"file_id.diz", "relative"}});
  EXPECT_EQ(Describe("rel.zip"), "relative");
  // Without this the ARCH rule, which comes first, would find the old "relative" text and the .TXT
  // rule would never be reached.
  unlink(scratch.File("temp/file_id.diz").c_str());  // SCAN clears it after each file
  scratch.Write("area/read.me.txt", "A readme file\r\n");
  EXPECT_EQ(Describe("read.me.txt"), "Text: A readme file\r\n");
}

// A missing unpacker leaves the file undescribed (the next SCAN tries again);
// one that ends with a failure and leaves nothing amiss lets the next rule try.
TEST_F(DescribeTest, MissingOrFailingUnpackerIsLoggedAndTheNextRuleTried) {
  AddComment("ARCH", "%1S");
  AddComment("ELSE", "fixed");
  scratch.Write("area/x.zip", "PK");
  AddUnpack(".ZIP", "kestran-no-such-unpacker %ARCHIVE %FILE");
  // Empty although an ELSE rule exists: a program that could not be run stops the rules for this
  // file. Below, unzip runs and fails on the same file, and ELSE does apply.
  EXPECT_EQ(Describe("x.zip"), "");
  EXPECT_NE(Log().find(FailurePrefix("kestran-no-such-unpacker")), std::string::npos) << Log();
  EXPECT_NE(Log().find("x.zip is not described this run: kestran-no-such-unpacker did not run to its end"),
            std::string::npos)
      << Log();

  // Releases the first line's words before the count goes back to 0, because the next AddUnpack
  // writes into that same slot.
  for (char*& word : Config.unpacks.lines[0].w) FreeConfigText(word);
  Config.unpacks.count = 0;
  AddUnpack(".ZIP", kUnzipLine);  // not a ZIP archive: unzip fails
  EXPECT_EQ(Describe("x.zip"), "fixed");
  EXPECT_NE(Log().find(FailurePrefix("unzip")), std::string::npos) << Log();
}

// The ".rar" line does not match and the second ".arj" line comes too late. Either would have
// logged a failed program, so the empty log proves that only the middle one ran.
TEST_F(DescribeTest, OnlyTheFirstMatchingUnpackLineRuns) {
  std::string first = scratch.File("first");
  scratch.Write("first", "#!/bin/sh\necho found > file_id.diz\n");
  chmod(first.c_str(), 0755);
  AddUnpack(".rar", "kestran-no-such-unpacker %ARCHIVE");
  AddUnpack(".ARJ", first + " %ARCHIVE");
  AddUnpack(".arj", "kestran-no-such-unpacker %ARCHIVE");
  AddComment("ARCH", "%1S");
  scratch.Write("area/pack.arj", "arj");
  EXPECT_EQ(Describe("pack.arj"), "found");
  EXPECT_EQ(Log(), "");
}

// An MP3 file of some audio bytes and an ID3 version 1 tag.
std::string Mp3(const std::string& title, const std::string& artist, const std::string& album,
                const std::string& year, const std::string& comment) {
  // Pads with zero bytes or cuts to exactly n, as the tag's fields have fixed widths: 3 + 30 + 30
  // + 30 + 4 + 30 + 1 = 128 bytes at the end of the file.
  auto field = [](std::string s, size_t n) {
    s.resize(n, '\0');
    return s;
  };
  return std::string(300, '\xFF') + "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) +
         field(year, 4) + field(comment, 30) + "\x0C";
}

TEST_F(DescribeTest, Id3TagTexts) {
  // %4S covers 30 bytes from the year on, so it runs into the comment: "1999" plus 26 bytes gives
  // "1999Great comment that is long", without the final " en". For the same reason the all-z tag
  // gives 30 letters there, not 34.
  AddComment(".MP3", "%1S / %2S / %3S / %4S");
  AddComment("ELSE", "no tag");
  struct Case {
    std::string file, expected;
  } cases[] = {
      {Mp3("Song Title   ", "The Band", "", "1999", "Great comment that is long en"),
       "Song Title / The Band /  / 1999Great comment that is long"},
      // Windows-1251: "Песня" by "Группа"; the comment byte 0xFF is small ya.
      {Mp3("\xCF\xE5\xF1\xED\xFF", "\xC3\xF0\xF3\xEF\xEF\xE0", "Album", "2003", "\xFF"),
       "\x8F\xA5\xE1\xAD\xEF / \x83\xE0\xE3\xAF\xAF\xA0 / Album / 2003\xEF"},
      // CP866 letters below C0h only: taken as they are.
      {Mp3("\x8F\xA5\xE1\xAD\xEF", "x", "y", "2000", ""), "\x8F\xA5\xE1\xAD\xEF / x / y / 2000"},
      {std::string(400, 'a'), "no tag"},
      {"TA", "no tag"},
      {"TAG" + std::string(125, 'z'), std::string(30, 'z') + " / " + std::string(30, 'z') + " / " +
                                          std::string(30, 'z') + " / " + std::string(30, 'z')},
  };
  for (const auto& c : cases) {
    scratch.Write("area/song.mp3", c.file);
    EXPECT_EQ(Describe("song.mp3"), c.expected) << c.expected;
  }
}

TEST_F(DescribeTest, Mp3RuleAppliesOnlyToMp3Files) {
  AddComment(".MP3", "Music");
  AddComment("ELSE", "other");
  scratch.Write("area/song.txt", Mp3("T", "A", "B", "2000", "C"));
  EXPECT_EQ(Describe("song.txt"), "other");
  scratch.Write("area/tagless.MP3", std::string(200, 'x'));
  EXPECT_EQ(Describe("tagless.MP3"), "other") << "a file without a tag never takes the rule's format";
}

TEST_F(DescribeTest, FixedTextsByExtensionAndElse) {
  // %ENTER% is not a closed pair: %ENTER alone turns into line feed, carriage return, in that
  // order. %1S has no text here and vanishes, leaving the blank before it. None of the three files
  // exists, so fixed texts do not need the file.
  AddComment(".ZIP", "A ZIP%ENTERarchive %1S");
  AddComment("", "no extension");
  AddComment("ELSE", "anything");
  EXPECT_EQ(Describe("a.zip"), "A ZIP\n\rarchive ");
  EXPECT_EQ(Describe("README"), "no extension");
  EXPECT_EQ(Describe("b.rar"), "anything");
}

TEST_F(DescribeTest, TextRuleUsesTheFormatEvenForAnEmptyParagraph) {
  AddComment(".TXT", "[%1S]");
  AddComment("ELSE", "never");
  scratch.Write("area/frame.txt", "\xFE\xFE\xFE\xFE\r\nText\r\n");
  // The line of pseudo-graphics makes the paragraph empty, but the rule still counts as used; the
  // brackets make that visible, and ELSE is not tried.
  EXPECT_EQ(Describe("frame.txt"), "[]");
}

TEST_F(DescribeTest, NoRuleLeavesTheDescriptionEmptyWithoutAKeyboard) {
  AddComment(".ZIP", "zip");
  // Describe does not clear the field, so the empty result shows that DescribeFile drops the
  // previous file's text itself.
  strcpy(file.description, "left over");
  EXPECT_EQ(Describe("file.rar"), "");
}

// ReadTextDescription: the first paragraph, trimmed of decoration.
TEST_F(DescribeTest, TextParagraphs) {
  std::string longLine(250, 'w');
  std::string utf8Tail;
  // Two bytes a letter, 6000 in all. The case puts 15 bytes in front, so offset 2000 lies 1985
  // bytes into the tail, in the middle of a letter; the half letter must not spoil the recognition
  // of UTF-8.
  for (int i = 0; i < 3000; i++) utf8Tail += "я";
  // The limits work differently. A lone 250-byte line is cut to 200, but with a second line after
  // it the paragraph yields nothing. "Found it" after 1985 bytes ends before offset 2000 and is
  // taken; after 1995 it would end at 2003 and is not.
  struct Case {
    const char* what;
    std::string text, expected;
  } cases[] = {
      {"two framed lines", "- Great program!\r\nReally useful (v1.0)\r\n\r\nSecond paragraph\r\n",
       "Great program!\r\nReally useful (v1.0)\r\n"},
      {"pseudo-graphics first", "\xFE\xFE\xFE\xFE\xFE\r\nHello there\r\n", ""},
      {"pseudo-graphics after", "Hello there\r\n\xF8 list \xF8\r\nmore\r\n", "Hello there\r\n"},
      {"control byte", "Ring\x07the bell\r\n", ""},
      {"box frame trimmed", "\xC9\xCD\xCD\xCD\xBB\r\n\xBA Inside a box \xBA\r\n\xC8\xCD\xCD\xCD\xBC\r\n",
       "Inside a box\r\n"},
      {"one-character lines", "a\r\n*\r\nHello world\r\nx\r\nMore\r\n", "Hello world\r\n"},
      {"decoration and quotes", "*** \"Quoted\" title. ***\r\n", "\"Quoted\" title.\r\n"},
      {"cyrillic", "  \x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n"},
      {"no line break at the end", "Last words", "Last words\r\n"},
      {"line longer than 200 bytes", longLine + "\r\n", std::string(200, 'w') + "\r\n"},
      {"paragraph over 200 bytes", longLine + "\r\nand more\r\n", ""},
      {"starts late but within 2000 bytes", std::string(1985, '\r') + "Found it\r\n\r\n", "Found it\r\n"},
      {"does not end within 2000 bytes", std::string(1995, '\r') + "Found it\r\n", ""},
      {"empty file", "", ""},
      // Files written on this system end their lines with a bare line feed.
      {"bare line feeds", "=====\n Welcome here!\nRead the rules.\n\nMore text\n", "Welcome here!\r\nRead the rules.\r\n"},
      {"line feed, carriage return pairs", "One line\n\rTwo lines\n\r\n\rThree\n\r", "One line\r\nTwo lines\r\n"},
      // A file with carriage returns ends its lines with them only.
      {"CR LF LF line ends", "First line\r\n\nSecond line\r\n\n", "First line\r\nSecond line\r\n"},
      {"CR LF, then an empty line", "First line\r\n\r\nSecond line\r\n", "First line\r\n"},
      // Texts written on a UTF-8 host, and DOS leftovers.
      {"UTF-8 Cyrillic", "  Привет, мир!\n", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFHello there\r\n", "Hello there\r\n"},
      {"UTF-8 cut by the read bound", "Привет!\n\n" + utf8Tail, "\x8F\xE0\xA8\xA2\xA5\xE2!\r\n"},
      {"DOS end-of-file byte", "Last words\x1A", "Last words\r\n"},
      {"UTF-8 box frame", "╔═══╗\n║ Inside ║\n╚═══╝\n", "Inside\r\n"},
  };
  for (const auto& c : cases) {
    scratch.Write("t.txt", c.text);
    ReadTextDescription(scratch.File("t.txt").c_str(), file.work);
    EXPECT_EQ(std::string(file.work), c.expected) << c.what;
  }
  // file.work still holds "Inside" from the last case, so the empty result shows that a file that
  // cannot be opened clears the buffer.
  ReadTextDescription(scratch.File("missing.txt").c_str(), file.work);
  EXPECT_EQ(std::string(file.work), "");
}

}  // namespace
