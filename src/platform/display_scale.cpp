// The scale between the picture and the window.
#include "platform/display_scale.h"

#include <algorithm>
#include <cstdint>

// Fits the picture into a window and converts points both ways through that fit, each axis on its
// own. Nothing is kept between calls: the converters need the fit together with the picture size
// it was made from.
PictureFit FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  PictureFit fit;
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
  // The scale is the smaller of the two ratios, compared exactly in integers.
  if (static_cast<int64_t>(windowWidth) * pictureHeight <= static_cast<int64_t>(windowHeight) * pictureWidth) {
    // A 320 x 200 picture in an 800 x 600 window compares 160000 with 192000: width 800, height
    // 500, top 50.
    fit.width = windowWidth;
    fit.height = static_cast<int>(static_cast<int64_t>(pictureHeight) * windowWidth / pictureWidth);
  } else {
    fit.height = windowHeight;
    fit.width = static_cast<int>(static_cast<int64_t>(pictureWidth) * windowHeight / pictureHeight);
  }
  // Rounding down can reach 0 for a very long, thin picture.
  fit.width = std::max(fit.width, 1);
  fit.height = std::max(fit.height, 1);
  fit.left = (windowWidth - fit.width) / 2;
  fit.top = (windowHeight - fit.height) / 2;
  return fit;
}

namespace {

// One axis: from the window to the picture, rounding down, kept in the picture.
int ToPicture(int point, int start, int shown, int size) {
  // An empty fit would divide by zero below.
  if (shown <= 0) return 0;
  int64_t offset = static_cast<int64_t>(point) - start;
  if (offset < 0) return 0;
  // The far bar ends here: offset 500 of 500 shown gives 200 for size 200, cut to 199.
  return static_cast<int>(std::min<int64_t>(offset * size / shown, size - 1));
}

int ToWindow(int pixel, int start, int shown, int size) {
  if (size <= 0) return start;
  // Doubling keeps the half pixel in integers: pixel 1 of 320 shown over 800 gives 3 * 800 / 640 =
  // 3. The pixel is not clamped.
  return start + static_cast<int>((static_cast<int64_t>(pixel) * 2 + 1) * shown / (2 * static_cast<int64_t>(size)));
}

}  // namespace

void WindowToPicture(const PictureFit& fit, int pictureWidth, int pictureHeight, int x, int y, int* pictureX,
                     int* pictureY) {
  *pictureX = ToPicture(x, fit.left, fit.width, pictureWidth);
  *pictureY = ToPicture(y, fit.top, fit.height, pictureHeight);
}

void PictureToWindow(const PictureFit& fit, int pictureWidth, int pictureHeight, int x, int y, int* windowX,
                     int* windowY) {
  *windowX = ToWindow(x, fit.left, fit.width, pictureWidth);
  *windowY = ToWindow(y, fit.top, fit.height, pictureHeight);
}
