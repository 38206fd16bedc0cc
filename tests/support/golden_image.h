// Golden images: an area of the screen compared with a reference PNG kept under
// tests/. A missing reference is written and the test fails (look at it, then
// commit it: a wrong reference passes forever); a mismatch keeps the actual
// image (name-ACTUAL-XXXXXX.png in the tests' temp directory) to look at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PixelArea {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The area (left, top)-(left + width - 1, top + height - 1) of the last frame shown.
PixelArea ShownArea(int left, int top, int width, int height);
// The same area of the editor's 16-bit back buffer (no mouse cursor in it), as
// the display shows it; for the frame hook of a GuiRun.
PixelArea BackBufferArea(int left, int top, int width, int height);
// reference is relative to tests/ ("widgets/data/list_selected_row.png").
void ExpectMatchesGolden(const std::string& reference, const PixelArea& area);
