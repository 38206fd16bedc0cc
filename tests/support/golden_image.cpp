/*
 * Cuts a rectangle out of the shown frame or the back buffer and compares it with a stored PNG.
 * Both cutters deliver rows of 0x00RRGGBB pixels, whichever buffer they read. ShownArea answers a
 * missing frame or a rectangle outside it with an area of width 0, which ExpectMatchesGolden
 * rejects before it writes anything.
 */
#include "support/golden_image.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "support/gui_run.h"
#include "support/run_program.h"

PixelArea ShownArea(int left, int top, int width, int height) {
  PixelArea area;
  int frameWidth = 0, frameHeight = 0;
  const uint32_t* frame = DisplayFramePixels(&frameWidth, &frameHeight);
  if (frame == nullptr || left < 0 || top < 0 || left + width > frameWidth || top + height > frameHeight)
    return area;
  area.width = width;
  area.height = height;
  for (int y = top; y < top + height; ++y)
    area.pixels.insert(area.pixels.end(), frame + y * frameWidth + left, frame + y * frameWidth + left + width);
  return area;
}

PixelArea BackBufferArea(int left, int top, int width, int height) {
  PixelArea area{width, height, {}};
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      uint32_t pixel = BackPixel(x, y);
      uint32_t r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
      // Widens 5 and 6 bits to 8 by repeating the top bits below, so full intensity stays full: 31
      // becomes 248 | 7 = 255.
      area.pixels.push_back((((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2)));
    }
  return area;
}

void ExpectMatchesGolden(const std::string& reference, const PixelArea& area) {
  ASSERT_GT(area.width, 0) << "no frame, or the area lies outside it";
  const std::string path = std::string(KESTRAN_TEST_DATA) + "/" + reference;
  std::string name = reference.substr(reference.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  ScratchDir scratch;
  const std::string actual = scratch.File(name + "-ACTUAL.png");
  ASSERT_EQ(WritePngFile(actual.c_str(), area.pixels.data(), area.width, area.height), 0);
  std::string expected = ReadFileBytes(path);
  if (expected.empty()) {
    ASSERT_EQ(WritePngFile(path.c_str(), area.pixels.data(), area.width, area.height), 0);
    FAIL() << "no reference image; wrote " << path << ": look at it, then commit it";
  }
  // The files are compared byte for byte, so a reference has to come from the same PNG writer;
  // equal pixels encoded differently would fail.
  if (ReadFileBytes(actual) == expected) return;
  // Written a second time because the first copy lies in this function's own scratch directory.
  const std::string kept = KeptFilePath(name + "-ACTUAL", ".png");
  WritePngFile(kept.c_str(), area.pixels.data(), area.width, area.height);
  ADD_FAILURE() << "the frame differs from " << path << "; see " << kept;
}
