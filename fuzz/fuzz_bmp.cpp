// A BMP file as the wallpaper or a button's picture: loaded in the editor's mode
// and drawn at the origin and across the screen's bottom-right corner.
#include "fuzz_support.h"
#include "graphics/images.h"
#include "graphics/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  ImageBlock* image = LoadBmp(FuzzFile("paper.bmp", data, size));
  PutImage(0, 0, image);
  PutImage(ScreenWidth() - 3, ScreenHeight() - 2, image);
  FreeImage(image);
  return 0;
}
