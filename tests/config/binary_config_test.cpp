// kestran2.dat: exact layout, round trip, damaged files, refused writes.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "config/config_files.h"
#include "support/run_program.h"

namespace {

// A configuration that uses every section once, and its binary form worked out
// by hand from the layout: counts, word counts, one- and two-byte lengths.
const char kSmallText[] =
    "Pack ZIP z?? zip %ARCHIVE\n"
    "Unpack RAR\n"
    "AreaInfo a.db\n"
    "TempPath t/\n"
    "Visual NONE\n"
    "Param SCAN\n"
    "FileList ZIP l.txt\n"
    "Area d/*.* D\n"
    "Tosser ALLFIX\n"
    "Comment .TXT %1S\n"
    "CutComm --\n"
    "BegList F {b}\n"
    "EndList F e\n"
    "BegArea F a\n"
    "CntArea F c\n"
    "EndArea F x\n";

// The literals are split wherever a length is followed by text, because a hex escape takes every
// hex digit after it: "\x04a.db" would start with the single byte 4A. Two-byte lengths are stored
// low byte first, so the 3 bytes of "%1S" are announced as 03 00.
const char kSmallBytes[] =
    "CFG"                                          // signature
    "\x01"                                         // Pack: 1 entry
    "\x04" "\x03" "ZIP" "\x03" "z??" "\x03" "zip"  //   4 words
    "\x08" "%ARCHIVE"
    "\x01" "\x01" "\x03" "RAR"                     // Unpack: 1 entry of 1 word
    "\x04" "a.db"                                  // AreaInfo
    "\x00"                                         // AreaTemp not set
    "\x01" "t"                                     // TempPath without its "/"
    "\x00" "\x00" "\x00" "\x00" "\x00" "\x00" "\x00"  // DOSShell ... PakFile
    "\x04" "NONE"                                  // Visual
    "\x01" "\x04" "SCAN"                           // Param: paramCount 2 stored as 1
    "\x01" "\x02" "\x03" "ZIP" "\x05" "l.txt"      // FileList
    "\x01" "\x02" "\x05" "d/*.*" "\x01" "D"        // Area
    "\x01" "\x01" "\x06" "ALLFIX"                  // Tosser
    "\x01" "\x04" ".TXT" "\x03\x00" "%1S"          // Comment: long second text
    "\x01" "\x02" "--"                             // CutComm
    "\x01" "\x01" "F" "\x01\x00" "b"               // BegList
    "\x01" "\x01" "F" "\x01\x00" "e"               // EndList
    "\x01" "\x01" "F" "\x01\x00" "a"               // BegArea
    "\x01" "\x01" "F" "\x01\x00" "c"               // CntArea
    "\x01" "\x01" "F" "\x01\x00" "x";              // EndArea
// The length is passed explicitly because the data holds zero bytes, at which a plain C string
// would end. The 1 subtracted is the terminator the compiler adds to the literal.
const std::string kSmallBinary(kSmallBytes, sizeof kSmallBytes - 1);

// Bytes of a literal, zeros included.
template <size_t N>
std::string Raw(const char (&bytes)[N]) {
  // N counts the literal's terminator, hence N - 1. Building the string from the pointer alone
  // would cut Raw("CFG\x00\x00") down to the three bytes of the signature.
  return std::string(bytes, N - 1);
}

class BinaryConfig : public ConfigFixture {
 protected:
  // Stores the bytes as in.dat, apart from the kestran2.dat that the write tests use, and hands
  // back the reader's result, which is -1 for a refused file.
  int ReadBytes(const std::string& bytes) {
    dir.Write("in.dat", bytes);
    return ReadBinaryConfig(dir.File("in.dat").c_str());
  }
  std::string Dat() const { return dir.File("kestran2.dat"); }
};

TEST_F(BinaryConfig, WritesTheLayoutByteForByte) {
  ParseText(kSmallText);
  ASSERT_NE(WriteBinaryConfig(Dat().c_str()), -1);
  EXPECT_EQ(dir.Read("kestran2.dat"), kSmallBinary);
  // A finished write must leave no kestran2.dat.new behind next to the result.
  EXPECT_FALSE(dir.Exists("kestran2.dat.new"));
}

TEST_F(BinaryConfig, ReadsTheLayoutBack) {
  ParseText(kSmallText);
  std::string fromText = DumpConfig();
  // Emptied between dump and read, so that the values compared below can only come from the binary
  // file.
  ResetConfig();
  ASSERT_NE(ReadBytes(kSmallBinary), -1);
  EXPECT_EQ(DumpConfig(), fromText);
  EXPECT_EQ(Config.visualMode, -1);
  EXPECT_EQ(AreaCount(), 1);
}

TEST_F(BinaryConfig, RoundTripGivesTheSameConfig) {
  // 300 bytes do not fit a one-byte length: the two-byte field holds 2C 01. The 65535 bytes of
  // CntArea below are the most such a field can express, and the Area line of 5 words and the
  // Unpack line of 10 fill their entries completely.
  std::string longTemplate(300, 'x');
  longTemplate[150] = '\n';
  const std::string texts[] = {
      kSmallText,
      "AreaInfo a\n",  // no Param: stored as FF
      "Param\nPack P\nCutComm\nComment\nVisual VESA\n",
      "BegList fmt {" + longTemplate + "}\nEndList {} {}\nCntArea f " + std::string(65535, 'c') +
          "\nArea /a/*.* A B C D\nArea /b/*.* B\nUnpack ZIP z?? unzip -o %ARCHIVE %FILE 7 8 9 10\n",
  };
  for (const std::string& text : texts) {
    ParseText(text);
    std::string fromText = DumpConfig();
    // Taken after the parse, since a text without a Visual line keeps the mode of the text before
    // it: the last one still runs with the 1 that VESA set.
    int mode = Config.visualMode;
    ASSERT_NE(WriteBinaryConfig(Dat().c_str()), -1);
    if (Config.visual != nullptr) Config.visualMode = 0;  // the read must set it again
    ResetConfig();
    ASSERT_NE(ReadBinaryConfig(Dat().c_str()), -1);
    // Only the first 40 characters go into the message, as one of the texts is over 65000 long.
    EXPECT_EQ(DumpConfig(), fromText) << text.substr(0, 40);
    EXPECT_EQ(Config.visualMode, mode);
  }
}

TEST_F(BinaryConfig, ParamByteFFMeansNoParamLine) {
  ParseText("AreaInfo a\n");
  ASSERT_NE(WriteBinaryConfig(Dat().c_str()), -1);
  std::string bytes = dir.Read("kestran2.dat");
  // signature, two empty lists, "a", ten unset values, then the Param byte
  ASSERT_GT(bytes.size(), 18u);
  // Index 17: 3 bytes of signature, 2 empty list counts, 2 bytes for the length and text of "a",
  // then 10 zero lengths for the values that are not set.
  EXPECT_EQ(static_cast<uint8_t>(bytes[3 + 2 + 2 + 10]), 0xFF);
  ParseText("Param\n");
  ASSERT_NE(WriteBinaryConfig(Dat().c_str()), -1);
  // Without AreaInfo there are eleven unset values of one byte each, so the Param byte moves to
  // index 16. A bare Param line has paramCount 1, because slot 0 is counted, and is stored as 0,
  // which keeps it distinct from the FF of a missing line.
  EXPECT_EQ(dir.Read("kestran2.dat")[3 + 2 + 11], '\0');
  ASSERT_NE(ReadBinaryConfig(Dat().c_str()), -1);
  EXPECT_EQ(Config.paramCount, 1);
}

TEST_F(BinaryConfig, UnsetValuesStayAbsentAndEmptyWordsStayEmpty) {
  ASSERT_NE(ReadBytes(kSmallBinary), -1);
  // A zero length means "not set" for a single value and gives a null pointer, whereas in a list
  // entry it gives an empty word, as the Comment line below shows.
  EXPECT_EQ(Config.areaTemp, nullptr);
  EXPECT_EQ(Config.pakFile, nullptr);
  ParseText("Comment .TXT\n");
  ASSERT_NE(WriteBinaryConfig(Dat().c_str()), -1);
  ASSERT_NE(ReadBinaryConfig(Dat().c_str()), -1);
  ASSERT_NE(Config.comments.lines[0].w[1], nullptr);
  EXPECT_STREQ(Config.comments.lines[0].w[1], "");
}

TEST_F(BinaryConfig, TempPathFromAnotherWriterLosesItsSlash) {
  std::string bytes = kSmallBinary;
  // Swaps the stored 1-byte path "t" for the 3-byte path "t//". The reader takes off one slash
  // just as the text parser does, so "t/" remains.
  bytes.replace(bytes.find(std::string("\x01" "t", 2)), 2, std::string("\x03" "t//", 4));
  ASSERT_NE(ReadBytes(bytes), -1);
  EXPECT_STREQ(Config.tempPath, "t/");
}

// Every cut of a good file and every count or length that runs past the data
// or past a capacity: -1 and an empty Config, as for a wrong signature.
TEST_F(BinaryConfig, RejectsDamagedFilesAndLeavesConfigEmpty) {
  // Runs over each proper prefix, from the empty file to the one that lacks only the last byte. An
  // old configuration is loaded before each read, so an empty dump proves that the failed read
  // removed it.
  for (size_t length = 0; length < kSmallBinary.size(); length++) {
    ParseText("AreaInfo old\nVisual VESA");
    EXPECT_EQ(ReadBytes(kSmallBinary.substr(0, length)), -1) << "cut at " << length;
    EXPECT_EQ(DumpConfig(), "") << "cut at " << length;
    // 1 is the mode set by VESA. It must survive even when the cut lies behind the stored NONE, so
    // a file that fails later on may not change the mode.
    EXPECT_EQ(Config.visualMode, 1) << "cut at " << length;
  }
  // Overwrites bytes in place and keeps the file size. Offset 3 is the count of Pack entries and
  // offset 4 the word count of the first one.
  auto patched = [](size_t at, const std::string& bytes) {
    std::string damaged = kSmallBinary;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  // Each count is one above its capacity: 65 hex is 101 entries, 0B is 11 words, and 95 is 149,
  // the stored form of 150 Param words. The two length cases announce 200 bytes where 3 follow and
  // 65535 where 1 follows.
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"wrong signature", patched(0, "CFX")},
      {"lower-case signature", patched(0, "cfg")},
      {"empty file", ""},
      {"other file", Raw("PK\x03\x04 not a configuration")},
      {"101 Pack entries", patched(3, "\x65")},
      {"Pack entry of 11 words", patched(4, "\x0B")},
      {"Area entry of 6 words", Raw("CFG\x00\x00") + std::string(11, '\0') + Raw("\xFF\x00\x01\x06")},
      {"Param of 150 words", Raw("CFG\x00\x00") + std::string(11, '\0') + Raw("\x95")},
      {"text length past the end", Raw("CFG\x01\x01\xC8" "abc")},
      {"long text length past the end", kSmallBinary.substr(0, kSmallBinary.size() - 3) + Raw("\xFF\xFF" "x")},
  };
  for (const auto& c : cases) {
    ParseText("AreaInfo old");
    EXPECT_EQ(ReadBytes(c.bytes), -1) << c.name;
    EXPECT_EQ(DumpConfig(), "") << c.name;
  }
}

TEST_F(BinaryConfig, MissingFileChangesNothing) {
  ParseText("AreaInfo kept");
  // Unlike a damaged file, one that cannot be opened leaves the loaded configuration in place.
  EXPECT_EQ(ReadBinaryConfig(dir.File("missing.dat").c_str()), -1);
  EXPECT_EQ(DumpConfig(), "AreaInfo=kept\n");
}

// A text too long for its field is never stored shortened: the write is
// refused and the old file stays.
TEST_F(BinaryConfig, RefusesTextsTooLongForTheirField) {
  // Each text is too long for its length field: 256 bytes where one byte holds the length, 65536
  // or more where two do. The Comment case overfills the first word, which has a one-byte length
  // although the second has a two-byte one.
  struct {
    std::string text;
    const char* key;
  } cases[] = {
      {"AreaInfo " + std::string(256, 'a'), "AreaInfo"},
      {"Param SCAN " + std::string(256, 'p'), "Param"},
      {"Area d " + std::string(256, 'n'), "Area"},
      {"Comment " + std::string(256, 'e') + " x", "Comment"},
      {"BegList f " + std::string(65536, 't'), "BegList"},
      {"EndArea f {" + std::string(70000, 't') + "}", "EndArea"},
  };
  dir.Write("kestran2.dat", kSmallBinary);
  for (const auto& c : cases) {
    ParseText(c.text);
    EXPECT_STREQ(OverlongConfigKey(), c.key);
    EXPECT_EQ(WriteBinaryConfig(Dat().c_str()), -1) << c.key;
    // The refusal must come before the old file is touched, so its bytes are compared and not just
    // its existence.
    EXPECT_EQ(dir.Read("kestran2.dat"), kSmallBinary) << c.key;
    EXPECT_FALSE(dir.Exists("kestran2.dat.new"));
  }
  // The longest texts that still fit, 255 and 65535 bytes, are accepted, and OverlongConfigKey
  // then returns null.
  ParseText("AreaInfo " + std::string(255, 'a') + "\nBegList f " + std::string(65535, 't'));
  EXPECT_EQ(OverlongConfigKey(), nullptr);
  EXPECT_NE(WriteBinaryConfig(Dat().c_str()), -1);
}

TEST_F(BinaryConfig, UnwritablePlaceGivesMinusOne) {
  ParseText("AreaInfo a");
  // The writer does not create missing directories; it reports the failure through its result.
  EXPECT_EQ(WriteBinaryConfig(dir.File("no/such/dir/kestran2.dat").c_str()), -1);
}

}  // namespace
