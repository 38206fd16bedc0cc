// The language editor while a window is open (headless display): the window's
// keys edit the table, and its screen is drawn in the window with the text font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/lng/language_editor.h"
#include "core/console/messages.h"
#include "graphics/text_window.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "platform/display.h"
#include "platform/text_screen.h"
#include "support/run_program.h"

namespace {

class LanguageEditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KESTRAN_DISPLAY", "headless", 1);
    std::memcpy(savedGlyphs, textFontGlyphs, sizeof savedGlyphs);
    while (DisplayReadScanCode() >= 0) {
    }
    ClearKeyState();
    ASSERT_EQ(DisplayOpen(kTextWindowWidth, kTextWindowHeight), 0);
    SetTextScreenPresenter(WindowTextPresenter);
    SetKeySource(WindowKeySource());
    savedLengFile = Config.lengFile;
    savedFontFile = Config.fontFile;
    langPath = dir.File("lang.lng");
    fontPath = std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt";
    Config.lengFile = langPath.data();
    Config.fontFile = fontPath.data();
  }
  void TearDown() override {
    SetKeySource(nullptr);
    SetTextScreenPresenter(nullptr);
    DisplayClose();
    ClearKeyState();
    Config.lengFile = savedLengFile;
    Config.fontFile = savedFontFile;
    std::memcpy(textFontGlyphs, savedGlyphs, sizeof savedGlyphs);
    FreeLangTable();
  }
  ScratchDir dir;
  std::string langPath, fontPath;
  char* savedLengFile = nullptr;
  char* savedFontFile = nullptr;
  uint8_t savedGlyphs[256 * 16];
};

TEST_F(LanguageEditorWindowTest, WindowKeysEditAndTheScreenIsDrawnInTheWindow) {
  langCount = 1;
  LangTable[0] = strdup("ab");
  // End, "c", F2, Alt-X, as the window delivers them (set-1 make and break codes).
  for (uint8_t code : {0xE0, 0x4F, 0xE0, 0xCF, 0x2E, 0xAE, 0x3C, 0xBC, 0x38, 0x2D, 0xAD, 0xB8})
    DisplayScriptScanCode(code);
  EditLanguage();
  EXPECT_STREQ(LangTable[0], "abc");
  EXPECT_EQ(dir.Read("lang.lng"), std::string("\x03" "abc"));

  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(width, kTextWindowWidth);
  auto at = [&](int x, int y) { return frame[y * kTextWindowWidth + x]; };
  const uint32_t cyan = 0x00AAAA, blue = 0x0000AA, lightCyan = 0x55FFFF, yellow = 0xFFFF55;
  EXPECT_EQ(at(0, 0), cyan) << "row 0, attribute 48";
  EXPECT_EQ(at(0, 24 * 16), cyan) << "row 24";
  // "Alt-X" at column 6 of row 24 in yellow on cyan: its cells hold yellow ink.
  int keyInk = 0;
  for (int y = 24 * 16; y < 25 * 16; ++y)
    for (int x = 6 * 8; x < 11 * 8; ++x) {
      EXPECT_TRUE(at(x, y) == cyan || at(x, y) == yellow) << x << "," << y;
      keyInk += at(x, y) == yellow;
    }
  EXPECT_GT(keyInk, 20);
  // The three letters of entry 0 on row 1 in light cyan on blue, then blue blanks.
  for (int cell = 0; cell < 3; ++cell) {
    int ink = 0;
    for (int y = 16; y < 30; ++y)
      for (int x = cell * 8; x < cell * 8 + 8; ++x) {
        EXPECT_TRUE(at(x, y) == blue || at(x, y) == lightCyan) << x << "," << y;
        ink += at(x, y) == lightCyan;
      }
    EXPECT_GT(ink, 5) << cell;
  }
  EXPECT_EQ(at(5 * 8 + 3, 16 + 8), blue) << "blank after the text, attribute 31";
  EXPECT_EQ(at(0, 2 * 16), blue) << "a row without an entry";
}

}  // namespace
