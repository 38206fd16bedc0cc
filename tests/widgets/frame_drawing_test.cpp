// The frame-drawing operations on the headless display: the window frame as a
// golden image, and the edges of the bevel, groove and etched boxes pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "platform/display.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "widgets/frame_drawing.h"

namespace {

class FrameDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KESTRAN_DISPLAY", "headless", 1);
    ASSERT_EQ(InitGraphics(kModeEditor), 0);
  }
  void TearDown() override {
    ReleaseFont();
    CloseGraphics();
  }
};

// The "COMMAND" panel of the console inside the editor. A missing reference is
// written and the test fails: look at it before committing it.
TEST_F(FrameDrawing, CommandPanelFrameMatchesItsReference) {
  ASSERT_EQ(LoadFont((std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt").c_str()), 0);
  FillRect(0, 0, 799, 599, PackColor(180, 180, 180));
  DrawWindowFrame(96, 80, 745, 505, "COMMAND", 0, 1, 1);
  DrawWindowFrame(10, 10, 80, 60, "off", PackColor(180, 180, 180), 1, 0);
  PresentFrame();
  ScratchDir scratch;
  std::string reference = std::string(KESTRAN_TEST_DATA) + "/widgets/data/command_frame.png";
  std::string actual = scratch.File("command_frame-ACTUAL.png");
  ASSERT_EQ(DisplaySaveImage(actual.c_str()), 0);
  std::string expected = ReadFileBytes(reference);
  if (expected.empty()) {
    ASSERT_EQ(DisplaySaveImage(reference.c_str()), 0);
    FAIL() << "no reference image; wrote " << reference << ": look at it, then commit it";
  }
  if (ReadFileBytes(actual) != expected) {
    std::string kept = KeptFilePath("command_frame-ACTUAL", ".png");
    DisplaySaveImage(kept.c_str());
    FAIL() << "the frame differs from " << reference << "; see " << kept;
  }
}

struct PixelCase {
  int x, y;
  uint32_t rgb;
};

void ExpectPixels(const std::vector<PixelCase>& pixels) {
  for (const PixelCase& p : pixels)
    EXPECT_EQ(BackPixel(p.x, p.y), PackColor(p.rgb >> 16, (p.rgb >> 8) & 255, p.rgb & 255))
        << "at " << p.x << "," << p.y;
}

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kShadow = 0x808080, kFace = 0xB4B4B4,
                   kBack = 0x102030;

TEST_F(FrameDrawing, EdgesOfBevelGrooveAndEtchedBoxes) {
  FillRect(0, 0, 799, 599, PackColor(0x10, 0x20, 0x30));
  uint32_t face = PackColor(180, 180, 180);
  DrawBevelBox(10, 10, 20, 20, 0, 0, nullptr, 0, static_cast<int32_t>(face), 0);
  DrawBevelBox(30, 10, 40, 20, 0, 0, nullptr, 0, static_cast<int32_t>(face), 1);
  DrawBevelBox(50, 10, 60, 20, 0, 0, nullptr, 0, static_cast<int32_t>(face), 2);
  DrawBevelBox(70, 10, 80, 20, 0, 0, "x", kWhite, kNoFill, 0);  // no fill: no text either
  DrawGrooveH(100, 10, 10);
  DrawGrooveV(120, 10, 10);
  DrawEtchedBox(140, 10, 160, 30, nullptr);
  ExpectPixels({
      // the bottom and right edges are drawn last and own the corners they share
      {10, 10, kWhite}, {19, 10, kWhite}, {10, 19, kWhite}, {20, 10, kBlack}, {10, 20, kBlack},
      {20, 20, kBlack}, {15, 15, kFace},                                           // raised
      {30, 10, kBlack}, {30, 19, kBlack}, {30, 20, kWhite}, {40, 20, kWhite},      // sunken
      {50, 10, kFace}, {60, 20, kFace},                                            // no edges
      {70, 10, kWhite}, {75, 15, kBack}, {80, 20, kBlack},                         // no fill
      {100, 10, kShadow}, {108, 10, kShadow}, {109, 10, kWhite}, {100, 11, kWhite},
      {109, 11, kWhite}, {100, 12, kBack}, {110, 10, kBack},                       // groove H
      {120, 10, kShadow}, {120, 18, kShadow}, {120, 19, kWhite}, {121, 10, kWhite},
      {122, 10, kBack},                                                            // groove V
      {140, 10, kShadow}, {160, 30, kShadow}, {141, 11, kWhite}, {159, 29, kWhite},
      {142, 12, kBack},                                                            // etched
  });
}

// A label has the etched box's centred text and none of its outline.
TEST_F(FrameDrawing, ALabelIsItsTextAlone) {
  ASSERT_EQ(LoadFont((std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt").c_str()), 0);
  FillRect(0, 0, 799, 599, PackColor(0x10, 0x20, 0x30));
  DrawLabel(140, 10, 220, 25, "Name");
  int ink = 0;
  for (int y = 10; y <= 25; ++y)
    for (int x = 140; x <= 220; ++x) ink += BackPixel(x, y) == 0 ? 1 : 0;
  EXPECT_GT(ink, 20) << "the text in black";
  ExpectPixels({{140, 10, kBack}, {220, 25, kBack}, {141, 11, kBack}, {219, 24, kBack}, {164, 10, kBack}});
}

TEST(FrameText, CentringTruncatesTowardZero) {
  EXPECT_EQ(CentredTextX(0, 99, 2), 42);
  EXPECT_EQ(CentredTextX(0, 9, 2), -3);  // (9 - 16 - 1) / 2 = -4, + 1
  EXPECT_EQ(CentredTextX(10, 20, 1), 11);  // (10 - 8 - 1) / 2 = 0
  EXPECT_EQ(CentredTextY(0, 30), 8);
  EXPECT_EQ(CentredTextY(0, 10), -1);  // (10 - 15) / 2 = -2
}

TEST_F(FrameDrawing, TitleGradientOfNarrowFramesIsDefined) {
  // w - 10 is zero or negative here: the gradient stays at its start value.
  for (int width : {5, 9, 10, 11}) {
    SCOPED_TRACE(width);
    FillRect(0, 0, 799, 599, 0);
    DrawWindowFrame(100, 100, 100 + width, 140, nullptr, kNoFill, 1, 1);
    if (width > 8) {
      EXPECT_EQ(BackPixel(104, 110), PackColor(0, 0, 100));
    }
  }
  FillRect(0, 0, 799, 599, 0);
  DrawWindowFrame(0, 0, 162, 40, nullptr, kNoFill, 1, 0);
  EXPECT_EQ(BackPixel(4, 10), PackColor(100, 100, 100));
  EXPECT_EQ(BackPixel(80, 10), PackColor(176, 176, 176));  // 100 + 76 steps of 152 / 152
}

}  // namespace
