// The start-up screen, cell by cell, for the three configuration situations.
#include "support/console_visual.h"
#include "core/app/startup.h"
#include "core/process/start_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "core/console/banner.h"
#include "core/console/console.h"
#include "core/console/messages.h"
#include "graphics/font.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"

namespace fs = std::filesystem;

namespace {

// StartUp runs in this process with a scratch directory as its working directory, and the text
// screen it leaves in memory is compared byte by byte with a Screen composed by the test. This
// presenter draws nothing, so no display is involved. Each test chooses which configuration files
// exist, calls StartUp, and then puts the expected banner and progress lines into a Screen for
// ExpectScreen. StartUp fills global state, which TearDown has to undo before the next test.
void ShowNothing(const uint8_t*, int, int, bool) {}

// Each entry is stored as one length byte followed by its text, so an entry can have at most 255
// characters.
std::string LanguageFile(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const auto& e : entries) bytes += static_cast<char>(e.size()) + e;
  return bytes;
}

const char kConfig[] = "LengFile lang.lng\r\nLogFile run.log\r\n";

// The screen the start-up sequence must leave, composed from its layout.
struct Screen {
  // Each cell takes two bytes, the character and then its attribute, so a row of 80 columns takes
  // 160 bytes. A blank cell is character 0 with attribute 7, not a space.
  uint8_t cells[kTextScreenBytes];
  Screen() {
    for (int i = 0; i < kTextScreenBytes; i += 2) {
      cells[i] = 0;
      cells[i + 1] = 7;
    }
  }
  // Column 40 of row 3 starts at byte 3 * 160 + 40 * 2 = 560. Nothing is clipped, so the caller
  // must keep the text inside its row.
  void Put(int column, int row, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[row * 160 + (column + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
      cells[row * 160 + (column + static_cast<int>(i)) * 2 + 1] = attribute;
    }
  }
  void Banner() {
    std::string title = kBannerTitle;
    Put(0, 0, title + std::string(54 - title.size(), ' '), 15);
    Put(57, 0, kBannerTagline, 11);
    std::string owner = kBannerOwnership;
    Put(0, 1, owner + std::string(80 - owner.size(), ' '), 14);
    Put(0, 2, "Compiled on ", 9);
    Put(12, 2, BuildDate(), 9);
    Put(23, 2, " at ", 9);
    Put(27, 2, BuildTime(), 9);
    std::string rights = kBannerRights;
    Put(35, 2, std::string(45 - rights.size(), ' ') + rights, 9);
  }
};

// Byte 561 is reported as row 3 column 40 attribute: 561 / 2 is cell 280, and the odd offset marks
// the attribute. An empty result means the screens are equal.
std::string FirstDifference(const uint8_t* actual, const uint8_t* expected) {
  for (int i = 0; i < kTextScreenBytes; ++i) {
    if (actual[i] != expected[i]) {
      int cell = i / 2;
      return "row " + std::to_string(cell / 80) + " column " + std::to_string(cell % 80) +
             (i % 2 ? " attribute " : " character ") + std::to_string(actual[i]) + " instead of " +
             std::to_string(expected[i]);
    }
  }
  return "";
}

class StartUpTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string savedCwd;
  ScopedEnvironment noPause{"KESTRAN_PAUSE_MS", "0"};
  void SetUp() override {
    savedCwd = fs::current_path().string();
    // StartUp looks for its files by relative name, so the working directory decides which ones it
    // finds.
    fs::current_path(dir.path);
    SetTextScreenPresenter(ShowNothing);
    std::memset(textScreen, 0xEE, sizeof textScreen);  // start-up must clear it all
    dir.Write("lang.lng", LanguageFile(std::vector<std::string>(27, "entry")));
  }
  void TearDown() override {
    // A successful StartUp leaves its log open. Setting the handle to -1 afterwards keeps it from
    // being closed a second time.
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    SetTextScreenPresenter(nullptr);
    ReleaseFont();
    FreeLangTable();
    ResetConfig();  // the records as a fresh process has them
    UseVisual(0);
    startDir[0] = 0;
    fs::current_path(savedCwd);
  }
  void ExpectScreen(const Screen& expected) {
    EXPECT_EQ(FirstDifference(textScreen, expected.cells), "");
    EXPECT_FALSE(TextCursor().visible);
  }
};

TEST_F(StartUpTest, BinaryConfiguration) {
  dir.Write("kestran2.cfg", kConfig);
  // The text file serves only to produce kestran2.dat and is removed before StartUp, so the binary
  // file must be enough.
  ASSERT_NE(ParseTextConfig("kestran2.cfg"), -1);
  ASSERT_NE(WriteBinaryConfig("kestran2.dat"), -1);
  fs::remove(dir.File("kestran2.cfg"));
  ASSERT_EQ(StartUp(), 0);
  Screen expected;
  expected.Banner();
  expected.Put(0, 3, "Reading configuration file: kestran2.dat", 7);
  expected.Put(40, 3, " - OK", 7);
  expected.Put(0, 4, "Reading lenguage file", 7);
  expected.Put(21, 4, " - OK", 7);
  expected.Put(0, 5, "Reading font file", 7);
  expected.Put(17, 5, " - OK", 7);
  expected.Put(0, 6, "Reading cursor file", 7);
  expected.Put(19, 6, " - OK", 7);
  ExpectScreen(expected);
  EXPECT_TRUE(dir.Exists("run.log"));
  EXPECT_EQ(Font.height, 16) << "no font file: the built-in font, so console text is drawn";
}

TEST_F(StartUpTest, TextConfigurationOnly) {
  dir.Write("kestran2.cfg", kConfig);
  ASSERT_EQ(StartUp(), 0);
  Screen expected;
  expected.Banner();
  expected.Put(0, 3, "Reading configuration file: kestran2.dat", 7);
  // A missing binary file does not end the start-up; the text file gets a row of its own, and the
  // rows after it move down by one.
  expected.Put(40, 3, " - Error - Pause", 7);
  expected.Put(0, 4, "Trying to read text configuration file: kestran2.cfg", 7);
  expected.Put(52, 4, " - OK", 7);
  expected.Put(0, 5, "Reading lenguage file", 7);
  expected.Put(21, 5, " - OK", 7);
  expected.Put(0, 6, "Reading font file", 7);
  expected.Put(17, 6, " - OK", 7);
  expected.Put(0, 7, "Reading cursor file", 7);
  expected.Put(19, 7, " - OK", 7);
  ExpectScreen(expected);
}

TEST_F(StartUpTest, NeitherConfigurationFile) {
  EXPECT_EQ(StartUp(), -1);
  Screen expected;
  expected.Banner();
  expected.Put(0, 3, "Reading configuration file: kestran2.dat", 7);
  expected.Put(40, 3, " - Error - Pause", 7);
  expected.Put(0, 4, "Trying to read text configuration file: kestran2.cfg", 7);
  expected.Put(52, 4, " - Error - Pause", 7);
  ExpectScreen(expected);
  EXPECT_FALSE(dir.Exists("run.log"));
}

TEST_F(StartUpTest, MissingLanguageFile) {
  // The configuration loads, but the language file it names does not exist. That failure is final,
  // so no font or cursor row follows.
  dir.Write("kestran2.cfg", "LengFile none.lng\r\n");
  EXPECT_EQ(StartUp(), -1);
  Screen expected;
  expected.Banner();
  expected.Put(0, 3, "Reading configuration file: kestran2.dat", 7);
  expected.Put(40, 3, " - Error - Pause", 7);
  expected.Put(0, 4, "Trying to read text configuration file: kestran2.cfg", 7);
  expected.Put(52, 4, " - OK", 7);
  expected.Put(0, 5, "Reading lenguage file", 7);
  expected.Put(21, 5, " - Error - Pause", 7);
  ExpectScreen(expected);
}

TEST(Banner, FitsItsColumns) {
  // Starting at column 57, exactly 23 characters reach the right edge at column 79.
  EXPECT_EQ(std::strlen(kBannerTagline), 23u);  // columns 57 to 79
  EXPECT_LE(std::strlen(kBannerOwnership), 80u);
  EXPECT_LE(std::strlen(kBannerRights), 45u);
  EXPECT_EQ(std::strlen(BuildDate()), 11u);
  EXPECT_EQ(std::strlen(BuildTime()), 8u);
}

}  // namespace
