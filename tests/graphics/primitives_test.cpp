/*
 * Draws with each primitive on the headless 800 x 600 screen and compares the result, read back
 * through GetPixel, with pixels worked out by hand. Coordinates go through the view origin and the
 * clip rectangle in VideoState, which the tests set directly. Tests that narrow the clip widen it
 * again before they read, so that the check does not depend on how reading treats the clip. The
 * last test runs with no mode open.
 */
#include "graphics/primitives.h"

#include <cstring>
#include <vector>

#include "graphics/video.h"
#include "graphics_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class PrimitivesTest : public HeadlessGraphics {
 protected:
  void SetUp() override { Open(kModeEditor); }
};

// The ideal row is 0.3 * x rounded to the nearest, and the tie at x = 5 (1.5) goes to row 2.
TEST_F(PrimitivesTest, DrawLineDrawsExactlyTheBresenhamPixels) {
  DrawLine(0, 0, 10, 3, 1);
  EXPECT_EQ(InkedPixels(20, 20), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2},
                                        {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}));
}

TEST_F(PrimitivesTest, DrawLineVariants) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels expected;
  };
  // The swapped case guards the tie at x = 5: stepping from (10, 3) without exchanging the ends
  // could put that pixel on row 1 instead of 2.
  const Case cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {10, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2},
                     {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},  // swapped ends, same pixels
      // Steep: e = (3 - 2) >> 1 = 0; x steps when e has gone negative.
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      // Upwards, the y step is -1.
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {2, 6, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
  };
  for (const Case& c : cases) {
    // The cases share one screen, so each starts by clearing columns and rows 0 to 30, the same
    // area that is read back.
    FillRect(0, 0, 30, 30, 0);
    DrawLine(c.x0, c.y0, c.x1, c.y1, 7);
    EXPECT_EQ(InkedPixels(31, 31), c.expected)
        << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}

TEST_F(PrimitivesTest, RunsAreClippedAtEveryEdge) {
  // All four edges are inclusive, so columns 10 to 19 and rows 20 to 29 can be drawn.
  SetClip(10, 20, 19, 29);
  FillSpan(5, 20, 10, 1);    // left edge: 10..14
  FillSpan(15, 21, 10, 1);   // right edge: 15..19
  FillSpan(0, 19, 40, 1);    // above the top: nothing
  FillSpan(0, 30, 40, 1);    // below the bottom: nothing
  FillSpan(12, 22, 0, 1);    // count 0: nothing
  FillSpan(12, 23, -5, 1);   // negative count: nothing
  VLine(12, 15, 8, 1);       // top edge: 20..22
  VLine(13, 27, 10, 1);      // bottom edge: 27..29
  VLine(9, 20, 5, 1);        // left of the clip: nothing
  VLine(20, 20, 5, 1);       // right of the clip: nothing
  PutPixel(9, 25, 1);
  PutPixel(19, 29, 1);       // the inclusive corner
  Pixels expected;
  for (int x = 10; x <= 14; ++x) expected.insert({x, 20});
  for (int x = 15; x <= 19; ++x) expected.insert({x, 21});
  for (int y = 20; y <= 22; ++y) expected.insert({12, y});
  for (int y = 27; y <= 29; ++y) expected.insert({13, y});
  expected.insert({19, 29});
  SetClip(0, 0, 799, 599);
  EXPECT_EQ(InkedPixels(50, 50), expected);
}

TEST_F(PrimitivesTest, PutSpanLeftOfTheClipSkipsTheFirstElements) {
  SetClip(100, 0, 799, 599);
  uint16_t source[10];
  for (int i = 0; i < 10; ++i) source[i] = static_cast<uint16_t>(i + 1);
  // Columns 97 to 99 are cut, and the source must advance with them: source[3], which is 4, lands
  // on column 100 and source[9] on column 106.
  PutSpan(97, 5, 10, source);
  SetClip(0, 0, 799, 599);
  EXPECT_EQ(GetPixel(99, 5), 0u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetPixel(100 + i, 5), static_cast<uint32_t>(4 + i));
  EXPECT_EQ(GetPixel(107, 5), 0u);
}

TEST_F(PrimitivesTest, GetSpanLeavesClippedElementsUnwritten) {
  FillSpan(0, 7, 800, 0x1234);
  SetClip(2, 0, 4, 599);
  uint16_t target[8];
  // The marker differs from the row's colour, so an element that GetSpan wrongly writes or shifts
  // shows up. Columns 2 to 4 must land at the same indexes in target.
  for (uint16_t& t : target) t = 0xEEEE;
  GetSpan(0, 7, 8, target);
  const uint16_t expected[8] = {0xEEEE, 0xEEEE, 0x1234, 0x1234, 0x1234, 0xEEEE, 0xEEEE, 0xEEEE};
  EXPECT_EQ(std::memcmp(target, expected, sizeof target), 0);
}

TEST_F(PrimitivesTest, ViewOriginMovesEveryPrimitive) {
  VideoState.viewLeft = 100;
  VideoState.viewTop = 50;
  // With the origin at (100, 50) this lands on screen pixel (100, 50), which InkedPixels later
  // reports in screen coordinates.
  PutPixel(0, 0, 1);
  FillSpan(0, 2, 2, 1);
  VLine(5, 0, 2, 1);
  EXPECT_EQ(GetPixel(0, 0), 1u) << "GetPixel reads through the view as well";
  VideoState.viewLeft = VideoState.viewTop = 0;
  EXPECT_EQ(InkedPixels(120, 60),
            (Pixels{{100, 50}, {100, 52}, {101, 52}, {105, 50}, {105, 51}}));
}

TEST_F(PrimitivesTest, RectanglesInAnyCornerOrder) {
  // The arguments are two opposite corners, both included, not a corner and a size.
  DrawRect(4, 3, 1, 1, 1);
  EXPECT_EQ(InkedPixels(10, 10), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2},
                                        {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
  FillRect(0, 0, 9, 9, 0);
  DrawRect(1, 5, 3, 5, 1);  // one row, drawn twice, no columns
  EXPECT_EQ(InkedPixels(10, 10), (Pixels{{1, 5}, {2, 5}, {3, 5}}));
  FillRect(0, 0, 9, 9, 0);
  FillRect(3, 2, 1, 1, 1);
  EXPECT_EQ(InkedPixels(10, 10), (Pixels{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
}

TEST_F(PrimitivesTest, RecordedRectangleCanBeTakenBack) {
  VideoState.viewLeft = 10;
  VideoState.viewTop = 10;
  FillRect(-1, 0, 1, 2, 5);  // what lies under the outline
  // The outline of a 3 x 3 square has 8 pixels, each recorded as x, y and the colour beneath, and
  // one more element holds the closing -1. Since -1 in an x place ends the list, a real x of -1
  // cannot be stored as it is.
  std::vector<int32_t> list(3 * 8 + 1, 99);
  int end = DrawRectRecorded(-1, 0, 1, 2, 9, list.data(), 0);
  ASSERT_EQ(end, 3 * 8);
  EXPECT_EQ(list[end], -1);
  // Top row first: x = -1 is recorded as -2.
  EXPECT_EQ(list[0], -2);
  EXPECT_EQ(list[1], 0);
  EXPECT_EQ(list[2], 5);
  EXPECT_EQ(list[3], 0);
  EXPECT_EQ(GetPixel(-1, 0), 9u);
  EXPECT_EQ(GetPixel(0, 1), 5u) << "the inside is not part of the outline";
  // The caller's undo: put the recorded colours back at the recorded places.
  for (int i = 0; list[i] != -1; i += 3) PutPixel(list[i], list[i + 1], list[i + 2]);
  EXPECT_EQ(GetPixel(0, 0), 5u);
  EXPECT_EQ(GetPixel(-1, 1), 9u) << "the recorded -2 restores one pixel further left";
  // The first fill did not reach x = -2, so the 5 here comes from the undo loop.
  EXPECT_EQ(GetPixel(-2, 1), 5u);
}

TEST_F(PrimitivesTest, RecordedRectangleStartsAtTheGivenIndex) {
  std::vector<int32_t> list(64, 99);
  // One triple fills indexes 4 to 6, and the returned index 7 is where the closing -1 stands, not
  // the place after it.
  int end = DrawRectRecorded(0, 0, 0, 0, 3, list.data(), 4);  // one pixel, drawn once
  EXPECT_EQ(end, 7);
  EXPECT_EQ(list[3], 99);
  EXPECT_EQ(list[7], -1);
}

TEST_F(PrimitivesTest, ImagesRoundTripClippedAndKeyed) {
  // The colours 1 to 4, 11 to 14 and 21 to 24 are all different and not 0, so a misplaced pixel
  // can be told apart.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) PutPixel(x, y, static_cast<uint32_t>(10 * y + x + 1));
  ImageBlock* image = GetImage(0, 0, 4, 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ImageWidth(image), 4);
  EXPECT_EQ(ImageHeight(image), 3);
  // The width fills the first two bytes of the block, high byte first.
  EXPECT_EQ(image[0], 0);
  EXPECT_EQ(image[1], 4);
  PutImage(798, 100, image);  // two columns fall off the right edge
  EXPECT_EQ(GetPixel(798, 100), 1u);
  EXPECT_EQ(GetPixel(799, 102), 22u);
  PutImageKeyed(50, 50, image, 12);  // pixel (1, 1) is left out
  EXPECT_EQ(GetPixel(51, 51), 0u);
  EXPECT_EQ(GetPixel(52, 51), 13u);
  PutImage(0, 0, nullptr);
  PutImageKeyed(0, 0, nullptr, 0);
  FreeImage(image);
}

TEST_F(PrimitivesTest, ClipRectangleBeyondTheScreenStaysInTheBuffer) {
  SetClip(-50, -50, 2000, 2000);
  FillRect(-100, -100, 1000, 1000, 0xFFFF);
  DrawLine(-10, -10, 900, 700, 1);
  VLine(799, -5, 1000, 2);
  // The column is drawn last, so its colour 2 covers whatever the fill and the line left there.
  EXPECT_EQ(GetPixel(799, 599), 2u);
  // Column 800 is off the screen and must read as 0, although the fill left no screen pixel at 0.
  EXPECT_EQ(GetPixel(800, 0), 0u);
}

// Uses plain TEST so that no fixture opens a mode; the first check stops the test if an earlier
// one left a buffer behind.
TEST(PrimitivesClosedTest, NothingIsDrawnWithoutAMode) {
  ASSERT_EQ(VideoState.backBuffer, nullptr);
  DrawLine(0, 0, 10, 10, 1);
  FillSpan(0, 0, 10, 1);
  uint8_t pixels[4] = {};
  PutSpan(0, 0, 4, pixels);
  EXPECT_EQ(GetPixel(0, 0), 0u);
}

}  // namespace
