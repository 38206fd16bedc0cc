#include "platform/display_scale.h"

#include <gtest/gtest.h>

namespace {

// The 800 x 600 picture in windows of any size: as large as fits, centred, bars
// where the proportions differ.
TEST(DisplayScale, ThePictureFitsTheWindowInProportion) {
  struct Case {
    int windowWidth, windowHeight;
    PictureFit fit;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},      // scale 1
      {1600, 1200, {0, 0, 1600, 1200}},  // 2
      {400, 300, {0, 0, 400, 300}},      // 1/2
      {600, 450, {0, 0, 600, 450}},      // 3/4
      {1000, 750, {0, 0, 1000, 750}},    // 5/4
      {800, 300, {200, 0, 400, 300}},    // bars left and right
      {400, 600, {0, 150, 400, 300}},    // bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},
      {801, 601, {0, 0, 801, 600}},      // 601 / 600 > 801 / 800: the width decides
      {1, 1, {0, 0, 1, 1}},
      {0, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PictureFit fit = FitPicture(c.windowWidth, c.windowHeight, 800, 600);
    EXPECT_EQ(fit.left, c.fit.left) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(fit.top, c.fit.top) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(fit.width, c.fit.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(fit.height, c.fit.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

// Window points back to picture pixels through the same scale; points on a bar
// give the picture's nearest edge pixel.
TEST(DisplayScale, WindowPointsMapToThePixelsUnderThem) {
  struct Case {
    int windowWidth, windowHeight, x, y, pictureX, pictureY;
  } cases[] = {
      {800, 600, 148, 8, 148, 8},
      {1600, 1200, 297, 17, 148, 8},
      {400, 300, 74, 4, 148, 8},
      {400, 300, 399, 299, 798, 598},
      {600, 450, 111, 6, 148, 8},    // 111 / 0.75 = 148
      {600, 450, 599, 449, 798, 598},
      {1000, 750, 185, 10, 148, 8},  // 185 / 1.25 = 148
      {800, 300, 274, 4, 148, 8},    // 200 of bar on the left
      {800, 300, 100, 100, 0, 200},  // on the left bar
      {800, 300, 700, 100, 799, 200},
      {400, 600, 74, 154, 148, 8},
      {400, 600, 74, 10, 148, 0},    // on the bar above
  };
  for (const Case& c : cases) {
    PictureFit fit = FitPicture(c.windowWidth, c.windowHeight, 800, 600);
    int x = -1, y = -1;
    WindowToPicture(fit, 800, 600, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.pictureX) << c.windowWidth << "x" << c.windowHeight << " at " << c.x << "," << c.y;
    EXPECT_EQ(y, c.pictureY) << c.windowWidth << "x" << c.windowHeight << " at " << c.x << "," << c.y;
    // And back, where each pixel has a window point of its own (no smaller
    // scale): the middle of that pixel lies where it is shown.
    if (fit.width < 800) continue;
    int wx = -1, wy = -1;
    PictureToWindow(fit, 800, 600, x, y, &wx, &wy);
    int backX = -1, backY = -1;
    WindowToPicture(fit, 800, 600, wx, wy, &backX, &backY);
    EXPECT_EQ(backX, x);
    EXPECT_EQ(backY, y);
  }
}

}  // namespace
