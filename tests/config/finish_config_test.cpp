// The post-processing of a load: areas imported from tosser area files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "config/config.h"
#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "config/config_log.h"
#include "config/config_files.h"
#include "support/run_program.h"

namespace {

// One record of a tosser area file: 1140 bytes, the tag as a length-prefixed
// string at offset 0, the directory as one at offset 116; cut to size bytes.
std::string TosserRecord(const std::string& tag, const std::string& directory, size_t size = 1140) {
  std::string record(1140, '\xEE');  // filler: fields this program does not read
  record[0] = static_cast<char>(tag.size());
  record.replace(1, tag.size(), tag);
  record[116] = static_cast<char>(directory.size());
  record.replace(117, directory.size(), directory);
  return record.substr(0, size);
}

class FinishConfigTest : public ConfigFixture {};

// Four records, the second without a tag, the third without a directory (it
// would scan the node directory), the last one short: two areas are appended
// after the Area lines and only the Area lines count as saved ones.
TEST_F(FinishConfigTest, ImportsTaggedRecordsAfterTheAreaLines) {
  dir.Write("fareas.fix", TosserRecord("FILES", "/srv/files") + TosserRecord("", "/srv/none") +
                              TosserRecord("NODIR", "") + TosserRecord("UPLOADS", "/srv/up/", 117 + 8));
  std::string text = "Area /a/*.* A\nArea /b/*.* B\nTosser ALLFIX " + dir.File("fareas.fix") +
                     " ALL NEW\n";
  ParseText(text);
  std::string expected =
      "Area[0](2)=/a/*.*|A\nArea[1](2)=/b/*.*|B\n"
      "Area[2](4)=/srv/files/*.*|FILES|ALL|NEW\nArea[3](4)=/srv/up/*.*|UPLOADS|ALL|NEW\n"
      "Tosser[0](4)=ALLFIX|" + dir.File("fareas.fix") + "|ALL|NEW\nareaLineCount=2\n";
  EXPECT_EQ(DumpConfig(), expected);
  EXPECT_EQ(AreaCount(), 4);

  // Only the two Area lines are stored; reading imports the two again.
  ASSERT_NE(WriteBinaryConfig(dir.File("kestran2.dat").c_str()), -1);
  ResetConfig();
  ASSERT_NE(ReadBinaryConfig(dir.File("kestran2.dat").c_str()), -1);
  EXPECT_EQ(DumpConfig(), expected);
}

TEST_F(FinishConfigTest, ImportedAreasHaveAtLeastTwoWords) {
  dir.Write("fareas.fix", TosserRecord("T", "d"));
  ParseText("Tosser ALLFIX " + dir.File("fareas.fix"));
  EXPECT_EQ(DumpConfig(), "Area[0](2)=d/*.*|T\nTosser[0](2)=ALLFIX|" + dir.File("fareas.fix") +
                              "\nareaLineCount=0\n");
}

TEST_F(FinishConfigTest, TosserPathIsTakenFromTheWorkingDirectory) {
  dir.Write("fareas.fix", TosserRecord("REL", "/r"));
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  dir.Write("kestran2.cfg", "Tosser ALLFIX fareas.fix\nTosser ALLFIX missing.fix\n");
  int result = ParseTextConfig("kestran2.cfg");
  ASSERT_EQ(chdir(saved), 0);
  ASSERT_NE(result, -1);
  EXPECT_EQ(AreaCount(), 1);
  EXPECT_STREQ(Config.areas.lines[0].w[0], "/r/*.*");
}

// A record whose tag or directory runs past its end is skipped; the records
// before it are still used.
TEST_F(FinishConfigTest, SkipsRecordsWhoseStringsRunPastTheRecord) {
  struct {
    const char* name;
    std::string lastRecord;
  } cases[] = {
      {"directory cut", TosserRecord("CUT", "/long/directory", 117 + 5)},
      {"directory length byte missing", TosserRecord("CUT", "/d", 116)},
      {"tag cut", TosserRecord("LONGTAG", "/d", 4)},
  };
  for (const auto& c : cases) {
    dir.Write("fareas.fix", TosserRecord("GOOD", "/g") + c.lastRecord);
    CapturedLog log(dir);
    ParseText("Tosser ALLFIX " + dir.File("fareas.fix"));
    EXPECT_EQ(log.Text(), dir.File("fareas.fix") + ": damaged record 2 skipped\r\n") << c.name;
    EXPECT_EQ(AreaCount(), 1) << c.name;
    EXPECT_STREQ(Config.areas.lines[0].w[1], "GOOD") << c.name;
  }
}

// Imported areas fill the area database's 1,000 whatever the 100 Area lines
// take; the rest of every tosser file is counted, told and left out.
TEST_F(FinishConfigTest, ImportsStopAtTheAreaDatabaseCapacity) {
  std::string first, second;
  for (int i = 0; i < 950; i++) first += TosserRecord("T" + std::to_string(i), "/t");
  for (int i = 0; i < 50; i++) second += TosserRecord("U" + std::to_string(i), "/u");
  dir.Write("fareas.fix", first);
  dir.Write("more.fix", second);
  CapturedLog log(dir);
  ParseText("Area /a/*.* A\nArea /b/*.* B\nTosser ALLFIX " + dir.File("fareas.fix") +
            "\nTosser ALLFIX " + dir.File("more.fix"));
  EXPECT_EQ(log.Text(), "Tosser " + dir.File("more.fix") + ": areas beyond the limit of 1000 areas were ignored (2 in all)\r\n");
  EXPECT_EQ(AreaCount(), 1000);
  EXPECT_EQ(Config.areaLineCount, 2);
  EXPECT_EQ(Config.areasLeftOut, 2);
  EXPECT_STREQ(Config.areas.lines[951].w[1], "T949");
  EXPECT_STREQ(Config.areas.lines[999].w[1], "U47");
}

}  // namespace

namespace {

// A tosser line that names a device by mistake: the load ends, with no areas.
TEST_F(FinishConfigTest, ADeviceAsTosserFileGivesNoAreasAndNoHang) {
  ParseText("Area /a/*.* A\nTosser ALLFIX /dev/zero\n");
  EXPECT_EQ(AreaCount(), 1);
}

}  // namespace
