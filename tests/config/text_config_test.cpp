// The text configuration parser: words, braces, comments, line ends, keys.
#include <gtest/gtest.h>

#include <string>

#include "support/console_visual.h"
#include "config/config.h"
#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "config/config_log.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "support/run_program.h"

namespace {

// Small configuration texts are written to kestran2.cfg, parsed in this process, and compared with
// the readable form that DumpConfig gives of the global Config. Tables hold most of the cases, and
// loops run them through the fixture's Parse. Config is not reset between the cases of a loop, so
// each load must fully replace the one before it. Tests of notices create a CapturedLog before
// parsing and call its Text after, because Text flushes the held notices and then closes the
// capture.
struct ParseCase {
  const char* name;
  std::string text;
  // DumpConfig's order, not the order of the text: single values first, then Param, then the
  // lists. A text with BegList before LogFile therefore expects LogFile first. A number in
  // parentheses is the word count of a kind with variable length.
  std::string dump;
};

// White space right after an opening brace is dropped, while later breaks stay exactly as written,
// CR LF included. A block comment that starts a line also swallows the rest of its closing line,
// so "still ] AreaTemp no" sets nothing; one inside a line lets the words after it continue, with
// "]" joined to the next word. Param counts its unused slot 0, so two words give Param(3).
const ParseCase kParseCases[] = {
    {"runs of blanks separate like one", "AreaInfo  a.dat", "AreaInfo=a.dat\n"},
    {"a tab separates like a blank", "AreaInfo\ta.dat", "AreaInfo=a.dat\n"},
    {"tabs and blanks between words", "Pack zip\t x \t\tb", "Pack[0](3)=zip|x|b\n"},
    {"a tab inside braces stays", "AreaInfo {a\tb}", "AreaInfo=a\tb\n"},
    {"brace group over three lines",
     "BegList fmt {\n   one\n  two\r\nthree}\nLogFile k.log",
     "LogFile=k.log\nBegList[0]=fmt|one\n  two\r\nthree\n"},
    {"inner braces stay", "BegList f {a {b c} d}", "BegList[0]=f|a {b c} d\n"},
    {"a brace right after the opening one is nested", "BegList f { \n{x} y}",
     "BegList[0]=f|{x} y\n"},
    {"empty braces give an empty word", "Comment {} fmt", "Comment[0]=|fmt\n"},
    {"braces inside a word join it", "AreaInfo ab{c d}ef x", "AreaInfo=abc def\n"},
    {"# inside braces is text", "AreaInfo {a#b}", "AreaInfo=a#b\n"},
    {"unclosed brace takes the rest of the file", "AreaInfo {a\nAreaTemp b",
     "AreaInfo=a\nAreaTemp b\n"},
    {"stray closing brace is an ordinary character", "AreaInfo a}b\nAreaTemp {x y}",
     "AreaInfo=a}b\nAreaTemp=x y\n"},
    {"line comment", "AreaInfo a.dat # the database\nAreaTemp t#x", "AreaInfo=a.dat\nAreaTemp=t\n"},
    {"comment line", "# AreaInfo no\nAreaTemp yes", "AreaTemp=yes\n"},
    {"block comment at a line start spans lines",
     "#[ start\nAreaInfo no\nstill ] AreaTemp no\nLogFile yes", "LogFile=yes\n"},
    {"block comment in a line: ] begins the next word", "Pack a #[ note ]b c",
     "Pack[0](3)=a|]b|c\n"},
    {"block comment never closed", "AreaInfo a #[ x\nAreaTemp b", "AreaInfo=a\n"},
    {"second AreaInfo wins", "AreaInfo one\nAreaInfo two", "AreaInfo=two\n"},
    {"a key without a value keeps the field", "AreaInfo one\nAreaInfo", "AreaInfo=one\n"},
    {"keys ignore letter case", "aReAiNfO x\nPACK p", "AreaInfo=x\nPack[0](1)=p\n"},
    {"unknown keys are ignored", "Areas x\nAreaInfo y", "AreaInfo=y\n"},
    {"indented first line counts, indented second does not", "  AreaInfo a\n  AreaTemp b",
     "AreaInfo=a\n"},
    {"CR, CR LF, LF and empty lines", "AreaInfo a\rAreaTemp b\r\n\r\nLogFile c\n\n\nLengFile d",
     "AreaInfo=a\nAreaTemp=b\nLengFile=d\nLogFile=c\n"},
    {"TempPath loses one trailing slash", "TempPath /tmp/k//", "TempPath=/tmp/k/\n"},
    {"TempPath of a single slash becomes empty", "TempPath /", "TempPath=\n"},
    {"Param words go to slots 1 and up", "Param SCAN BUILD", "Param(3)=SCAN|BUILD\n"},
    {"Param alone", "Param", "Param(1)=\n"},
    {"second Param replaces the first", "Param SCAN BUILD\nParam BUILD", "Param(2)=BUILD\n"},
    {"Comment with one word gets an empty second", "Comment .TXT", "Comment[0]=.TXT|\n"},
    {"CutComm alone gets an empty word", "CutComm", "CutComm[0]=\n"},
    {"variable kinds keep their word count", "Tosser ALLFIX\nTosser",
     "Tosser[0](1)=ALLFIX\nTosser[1](0)=\n"},
    {"Area lines count twice", "Area /f/*.* FILES\nArea /g/*.* G x y z",
     "Area[0](2)=/f/*.*|FILES\nArea[1](5)=/g/*.*|G|x|y|z\n"},
    {"words beyond the capacity are dropped", "FileList 1 2 3 4 5 6 7\nCutComm a b",
     "FileList[0](6)=1|2|3|4|5|6\nCutComm[0]=a\n"},
    {"every template key", "BegList a b\nEndList c d\nBegArea e f\nCntArea g h\nEndArea i j",
     "BegList[0]=a|b\nEndList[0]=c|d\nBegArea[0]=e|f\nCntArea[0]=g|h\nEndArea[0]=i|j\n"},
    {"empty file", "", ""},
};

class TextConfig : public ConfigFixture {};

TEST_F(TextConfig, GivesTheWordsOfEachCase) {
  for (const ParseCase& c : kParseCases) {
    // An unreadable file ends the loop, whereas a wrong dump below is reported and the remaining
    // cases still run.
    ASSERT_NE(Parse(c.text), -1) << c.name;
    EXPECT_EQ(DumpConfig(), c.dump) << c.name;
  }
}

TEST_F(TextConfig, MissingFileLeavesConfigUntouched) {
  ASSERT_NE(Parse("AreaInfo kept"), -1);
  // The failure must be noticed before the loaded configuration is discarded, so the value parsed
  // above is still there.
  EXPECT_EQ(ParseTextConfig(dir.File("none.cfg").c_str()), -1);
  EXPECT_EQ(DumpConfig(), "AreaInfo=kept\n");
}

TEST_F(TextConfig, VisualSetsTheModeAndAReloadWithoutItKeepsIt) {
  // The order of the steps matters, since the mode outlives a load: "AreaInfo x" has no Visual
  // line and expects the 1 that "Visual vesa" left.
  struct {
    const char* text;
    int mode;
  } steps[] = {{"Visual vesa", 1}, {"AreaInfo x", 1}, {"Visual NONE", -1},
               {"Visual other", -1}, {"Visual Text", 0}};
  for (const auto& step : steps) {
    ASSERT_NE(Parse(step.text), -1);
    EXPECT_EQ(Config.visualMode, step.mode) << step.text;
  }
  // The last step leaves mode 0; this returns to the log-only mode that the fixture's SetUp chose.
  UseVisual(-1);
}

TEST_F(TextConfig, ResetEmptiesEverything) {
  ASSERT_NE(Parse("AreaInfo a\nParam SCAN\nPack z\nArea d n\nComment a b"), -1);
  ResetConfig();
  EXPECT_EQ(DumpConfig(), "");
  EXPECT_EQ(Config.paramCount, 0);
  // DumpConfig prints this count only when it differs from the number of areas, so it is checked
  // by itself.
  EXPECT_EQ(Config.areaLineCount, 0);
}

// Line numbers count CR, LF and CR LF once each, and the line breaks inside
// brace groups too.
TEST_F(TextConfig, ExcessNamesThePhysicalLine) {
  CapturedLog log(dir);
  ASSERT_NE(Parse("AreaInfo a\r\nBegList f {x\ry\nz}\rCutComm a\n\nCutComm b c\nArea /a/*.* A"), -1);
  EXPECT_EQ(log.Text(), "CutComm from line 7: words beyond the 1 a line holds were ignored (1 in all): c\r\n");
}

// A configuration that does not do what it says: one log line each, naming the
// file ("CFG" below) and the physical line; what is loaded does not change.
struct DiagnosticCase {
  const char* name;
  std::string text;
  // Without the final line end, which the test adds. An empty string means that nothing at all may
  // be logged.
  std::string log;
};

// In a FileList line the fourth word selects areas and the fifth names the format. The sound case
// shows that a selector may match any word after an area's path, ignores letter case, and may
// carry a day count, as in b@30. The out-of-range cases pair existing areas with 0 and 10000 days,
// so only the count can be what makes them fail. An unclosed brace is reported at the line where
// it opens, here 3, not at the end of the file.
const DiagnosticCase kDiagnosticCases[] = {
    {"a sound configuration says nothing",
     "Area /a/*.* A B\nFileList NONE l l B f\nFileList NONE m m ALL@7 f\nFileList NONE n n b@30 f\n"
     "CntArea f x\n  # an indented comment\n \t \n#[ a block\n comment ]\nLogFile x",
     ""},
    {"unknown key", "Area /a/*.* A\nLogFlie x.log", "CFG, line 2: unknown key LogFlie: the line is ignored"},
    {"indented with blanks", "Area /a/*.* A\n  LogFile x",
     "CFG, line 2: the line starts with a blank or a tab: it is ignored (only the first line may)"},
    {"indented with a tab, lines counted after a brace group", "Area /a/*.* A\nBegList f {x\r\ny}\n\tLogFile x",
     "CFG, line 4: the line starts with a blank or a tab: it is ignored (only the first line may)"},
    {"a brace never closed", "Area /a/*.* A\n\nCntArea f {x\nLogFile y\n",
     "CFG, line 3: this { is never closed: the rest of the file became one word"},
    {"no area", "LogFile x\nTosser ALLFIX /no/such/fareas.fix",
     "CFG: no Area line and no areas from Tosser files: there is nothing to scan or list"},
    {"a format without template lines", "Area /a/*.* A\nCntArea long x\n\nFileList NONE l l ALL short",
     "CFG, line 4: the FileList format short names no BegList, BegArea, CntArea, EndArea or EndList line"},
    {"a selector that names no area", "Area /a/*.* A B\nEndList f x\nFileList NONE l l SOFT f\nFileList NONE l l SOFT@7 f",
     "CFG, line 3: the FileList selects SOFT, which names no area\r\n"
     "CFG, line 4: the FileList selects SOFT@7, which names no area"},
    {"a day count out of range is no new-files selector", "Area /a/*.* A\nEndList f x\nFileList NONE l l ALL@0 f\n"
     "FileList NONE l l A@10000 f",
     "CFG, line 3: the FileList selects ALL@0, which names no area\r\n"
     "CFG, line 4: the FileList selects A@10000, which names no area"},
};

// A kestran2.cfg written on a UTF-8 host is read as CP866; anything else is CP866.
TEST_F(TextConfig, Utf8FilesAreConvertedToCp866) {
  struct Case {
    const char* name;
    std::string text, dump;
    // Whether the load must also log that the file was converted.
    bool noted;
  } cases[] = {
      {"UTF-8 Cyrillic area", "Area /srv/файлы/*.* ФАЙЛЫ",
       "Area[0](2)=/srv/\xE4\xA0\xA9\xAB\xEB/*.*|\x94\x80\x89\x8B\x9B\n", true},
      {"UTF-8 box drawing in a template", "Area /a/*.* A\nEndArea f {═══}",
       "Area[0](2)=/a/*.*|A\nEndArea[0]=f|\xCD\xCD\xCD\n", true},
      {"a character CP866 lacks", "Area /a/*.* A\nEndArea f {a€b}", "Area[0](2)=/a/*.*|A\nEndArea[0]=f|a?b\n", true},
      {"CP866 stays", "Area /srv/\xE4\xA0\xA9\xAB\xEB/*.* A", "Area[0](2)=/srv/\xE4\xA0\xA9\xAB\xEB/*.*|A\n", false},
      {"CP866 pseudo-graphics stay", "Area /a/*.* A\nEndArea f {\xC4\xC4\xB3}",
       "Area[0](2)=/a/*.*|A\nEndArea[0]=f|\xC4\xC4\xB3\n", false},
      {"ASCII only", "Area /a/*.* A", "Area[0](2)=/a/*.*|A\n", false},
  };
  // The encoding has to be judged on more than its first bytes. The CP866 path starts with E4 A0
  // A9, a valid UTF-8 sequence, but the AB after it cannot begin a character, so the text stays as
  // it is. When converting, each character becomes one byte: three box characters of three bytes
  // each give three CD bytes, and the euro sign gives a single "?".
  for (const Case& c : cases) {
    CapturedLog log(dir);
    ASSERT_NE(Parse(c.text), -1) << c.name;
    EXPECT_EQ(DumpConfig(), c.dump) << c.name;
    std::string note = dir.File("kestran2.cfg") + " is written in UTF-8: it was read converted to code page 866\r\n";
    EXPECT_EQ(log.Text(), c.noted ? note : "") << c.name;
  }
}

TEST_F(TextConfig, DiagnosticsNameTheFileAndTheLine) {
  for (const DiagnosticCase& c : kDiagnosticCases) {
    CapturedLog log(dir);
    ASSERT_NE(Parse(c.text), -1) << c.name;
    std::string expected = c.log;
    // The scratch path is known only at run time. The loop replaces every CFG because some cases
    // expect two log lines.
    for (size_t at = expected.find("CFG"); at != std::string::npos; at = expected.find("CFG", at + 1)) {
      expected.replace(at, 3, dir.File("kestran2.cfg"));
    }
    if (!expected.empty()) expected += "\r\n";
    EXPECT_EQ(log.Text(), expected) << c.name;
  }
  // What is loaded stays as it was without the diagnostics.
  ParseText("Area /a/*.* A\n  LogFile x\nLogFlie y\nAreaInfo {a.dat");
  // The indented line and the unknown key leave no trace, while the unclosed brace still yields
  // its word.
  EXPECT_EQ(DumpConfig(), "AreaInfo=a.dat\nArea[0](2)=/a/*.*|A\n");
}

// More than 100 entries, 10 or 5 words, 99 Param words: the excess is ignored
// and one log line per key and kind names the first line that lost something,
// how much was lost and the limit; Area lines cut off are areas left out.
// count copies of word, one blank between them.
std::string Repeated(const std::string& word, int count) {
  std::string words;
  for (int i = 0; i < count; ++i) words += (i ? " " : "") + word;
  return words;
}

TEST_F(TextConfig, ExcessIsIgnoredWithOneLogLinePerKey) {
  std::string text = "AreaInfo a\n";
  for (int i = 0; i < 103; i++) text += "Area /d" + std::to_string(i) + "/*.* A\n";  // lines 2-104
  text += "Pack 1 2 3 4 5 6 7 8 9 10 11\n";  // line 105
  text += "Param";
  // 99 of the 120 words are kept and 21 are lost. The paramCount expected below is 100 because
  // slot 0 is counted too.
  for (int i = 0; i < 120; i++) text += " w";  // line 106
  text += "\n";
  text += "CutComm a\nCutComm a b\nCutComm a b c\n";  // lines 107-109
  for (int i = 0; i < 99; i++) text += "Comment ELSE x\n";  // lines 110-208
  // The first of these is the 100th Comment entry: it is kept and loses only its third word. The
  // other two exceed the number of entries, so Comment gets one notice for words and another for
  // lines.
  text += "Comment ELSE a b\nComment ELSE c\nComment ELSE d\n";  // lines 209-211
  CapturedLog log(dir);
  ASSERT_NE(Parse(text), -1);
  EXPECT_EQ(log.Text(),
            "Area from line 102: lines beyond the limit of 100 were ignored (3 in all)\r\n"
            "Pack from line 105: words beyond the 10 a line holds were ignored (1 in all): 11\r\n"
            "Param from line 106: words beyond the 99 a line holds were ignored (21 in all): " +
                Repeated("w", 21) +
                "\r\n"
                "CutComm from line 108: words beyond the 1 a line holds were ignored (3 in all): b\r\n"
                "Comment from line 209: words beyond the 2 a line holds were ignored (1 in all): b\r\n"
            "Comment from line 210: lines beyond the limit of 100 were ignored (2 in all)\r\n");
  EXPECT_EQ(Config.areasLeftOut, 3);
  EXPECT_EQ(Config.areas.count, 100);
  EXPECT_EQ(Config.areaLineCount, 100);
  EXPECT_EQ(Config.packs.lines[0].wordCount, 10);
  EXPECT_EQ(Config.paramCount, 100);
  // The entries kept are the first 100 in file order, /d0 to /d99.
  EXPECT_STREQ(Config.areas.lines[99].w[0], "/d99/*.*");
}

}  // namespace
