// Lists written in a character set of their own (the sixth word of a FileList
// line): the same area and template in CP866, CP437, UTF-8 and HTML, through
// the real program. Descriptions are stored in CP866 and converted only as the
// list is written.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

// CP866: "Привет мир" (nine Cyrillic letters) and a box "╔══╗ ok".
const std::string kCyrillic866 = "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0";
const std::string kBox866 = "\xC9\xCD\xCD\xBB ok";

const char* kConfig =
    "AreaInfo files.dat\n"
    "AreaTemp files.tmp\n"
    "TempPath tmp\n"
    "LengFile english.lng\n"
    "LogFile run.log\n"
    "Visual NONE\n"
    "Comment FILES.BBS %1S\n"
    "Comment ELSE {none}\n"
    "Area area/*.* AREA\n"
    "BegArea T {[%AREA&32&00]%ENTER}\n"
    "CntArea T {%LFILE&32&09|%COMM&32&12|%ENTER}\n"
    "FileList NONE l866.txt l866.txt ALL T\n"
    "FileList NONE l437.txt l437.txt ALL T CP437\n"
    "FileList NONE lutf.txt lutf.txt ALL T UTF8\n"
    "FileList NONE lweb.txt lweb.txt ALL T html\n";

class ListCharsetE2e : public ::testing::Test {
 protected:
  ScratchDir dir;

  ProgramResult Build(const std::string& config) {
    RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " + ShellQuote(dir.path));
    RunShell("mkdir -p " + ShellQuote(dir.File("tmp")));
    dir.Write("area/a&b.txt", "x");
    dir.Write("area/box.bin", "x");
    dir.Write("area/cyr.bin", "x");
    dir.Write("area/files.bbs", "a&b.txt <b>\"q\"</b>\r\nbox.bin " + kBox866 + "\r\ncyr.bin " + kCyrillic866 + "\r\n");
    dir.Write("kestran2.cfg", config);
    return RunKestran(dir.path, {"COMPILE", "SCAN", "BUILD"});
  }
};

TEST_F(ListCharsetE2e, EachListIsWrittenInItsSetWithTheSameColumns) {
  ProgramResult r = Build(kConfig);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  struct Case {
    const char* list;
    std::string expected;
  } cases[] = {
      {"l866.txt", "[AREA]\r\n"
                   "a&b.txt  |<b>\"q\"</b>  |\r\n"
                   "box.bin  |" + kBox866 + "     |\r\n"
                   "cyr.bin  |" + kCyrillic866 + "  |\r\n"},
      // The box drawing is the same bytes in CP437; its Cyrillic letters are not.
      {"l437.txt", "[AREA]\r\n"
                   "a&b.txt  |<b>\"q\"</b>  |\r\n"
                   "box.bin  |" + kBox866 + "     |\r\n"
                   "cyr.bin  |?????? ???  |\r\n"},
      // Columns count characters: the padding is that of the CP866 list.
      {"lutf.txt", "[AREA]\r\n"
                   "a&b.txt  |<b>\"q\"</b>  |\r\n"
                   "box.bin  |\u2554\u2550\u2550\u2557 ok     |\r\n"
                   "cyr.bin  |\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440  |\r\n"},
      // Names and descriptions as entities, the template's own text as it is.
      {"lweb.txt", "[AREA]\r\n"
                   "a&amp;b.txt  |&lt;b&gt;&quot;q&quot;&lt;/b&gt;  |\r\n"
                   "box.bin  |\u2554\u2550\u2550\u2557 ok     |\r\n"
                   "cyr.bin  |\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440  |\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dir.Read(c.list), c.expected) << c.list;

  // The database keeps CP866, and the lost characters are counted once.
  std::string log = dir.Read("run.log");
  EXPECT_NE(dir.Read("files.dat").find(kCyrillic866), std::string::npos);
  EXPECT_NE(log.find("l437.txt: 9 characters that CP437 cannot hold were written as ?"), std::string::npos) << log;
  EXPECT_EQ(log.find("characters that", log.find("cannot hold") + 1), std::string::npos) << log;
}

TEST_F(ListCharsetE2e, TheSetIsKeptInKestran2DatAndAnUnknownOneIsNamed) {
  ProgramResult r = Build(std::string(kConfig) + "FileList NONE lbad.txt lbad.txt ALL T UTF16\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string log = dir.Read("run.log");
  EXPECT_NE(log.find("line 16: the FileList names the character set UTF16"), std::string::npos) << log;
  EXPECT_EQ(dir.Read("lbad.txt"), dir.Read("l866.txt"));
  // From kestran2.dat alone the lists come out the same.
  std::string utf = dir.Read("lutf.txt");
  RunShell("rm -f " + ShellQuote(dir.File("lutf.txt")) + " " + ShellQuote(dir.File("kestran2.cfg")));
  r = RunKestran(dir.path, {"BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("lutf.txt"), utf);
}

// %ULFILE writes a link's path: the name's bytes as the list writes them,
// every one outside A-Z a-z 0-9 - . _ ~ as %XX; the visible %LFILE as before.
TEST_F(ListCharsetE2e, ALinkHoldsTheNamePercentEncoded) {
  for (const char* name : {"a#b.zip", "x?y.zip", "sp ace.zip", "файл.zip", "100%.zip", "q&\"t~-_.zip"})
    dir.Write(std::string("area/") + name, "x");
  const char* links =
      "CntArea W {<a href=\"%ULFILE\">%LFILE</a>%ENTER}\n"
      "FileList NONE w.html w.html ALL W HTML\n"
      "FileList NONE w.txt w.txt ALL W\n";
  ProgramResult r = Build(std::string(kConfig) + links);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  struct Case {
    const char* list;
    std::string row;
  } cases[] = {
      {"w.html", "<a href=\"a%23b.zip\">a#b.zip</a>\r\n"},
      {"w.html", "<a href=\"x%3Fy.zip\">x?y.zip</a>\r\n"},
      {"w.html", "<a href=\"sp%20ace.zip\">sp ace.zip</a>\r\n"},
      {"w.html", "<a href=\"%D1%84%D0%B0%D0%B9%D0%BB.zip\">\u0444\u0430\u0439\u043B.zip</a>\r\n"},
      {"w.html", "<a href=\"100%25.zip\">100%.zip</a>\r\n"},
      {"w.html", "<a href=\"q%26%22t~-_.zip\">q&amp;&quot;t~-_.zip</a>\r\n"},
      {"w.html", "<a href=\"a%26b.txt\">a&amp;b.txt</a>\r\n"},
      // A CP866 list encodes the CP866 bytes of the name.
      {"w.txt", "<a href=\"%E4%A0%A9%AB.zip\">\xE4\xA0\xA9\xAB.zip</a>\r\n"},
      {"w.txt", "<a href=\"sp%20ace.zip\">sp ace.zip</a>\r\n"},
  };
  for (const Case& c : cases) {
    std::string list = dir.Read(c.list);
    EXPECT_NE(list.find(c.row), std::string::npos) << c.list << ": " << c.row << "\n" << list;
  }
}

}  // namespace
