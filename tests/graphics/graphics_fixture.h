// A graphics mode on the headless display for the length of one test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "graphics/primitives.h"
#include "graphics/video.h"
#include "platform/text_screen.h"

class HeadlessGraphics : public ::testing::Test {
 protected:
  void Open(int mode) {
    setenv("KESTRAN_DISPLAY", "headless", 1);
    ASSERT_EQ(InitGraphics(mode), 0);
  }
  // The video mode from before the test comes back after it.
  void TearDown() override {
    CloseGraphics();
    VideoSetMode(modeBefore);
  }
  const int modeBefore = VideoGetMode();

  // Every pixel of the screen area that is not 0, in screen coordinates.
  static std::set<std::pair<int, int>> InkedPixels(int width, int height) {
    std::set<std::pair<int, int>> inked;
    int16_t saveX = VideoState.viewLeft, saveY = VideoState.viewTop;
    VideoState.viewLeft = VideoState.viewTop = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (GetPixel(x, y) != 0) inked.insert({x, y});
    VideoState.viewLeft = saveX;
    VideoState.viewTop = saveY;
    return inked;
  }

  static void SetClip(int left, int top, int right, int bottom) {
    VideoState.clipLeft = static_cast<int16_t>(left);
    VideoState.clipTop = static_cast<int16_t>(top);
    VideoState.clipRight = static_cast<int16_t>(right);
    VideoState.clipBottom = static_cast<int16_t>(bottom);
  }
};
