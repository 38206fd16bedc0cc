// An icon file as a button's picture: loaded in the editor's mode and drawn
// across the screen's bottom-right corner.
#include "fuzz_support.h"
#include "graphics/images.h"
#include "graphics/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  ImageBlock* image = LoadIcon(FuzzFile("kestran2.ico", data, size));
  PutImage(ScreenWidth() - 3, ScreenHeight() - 2, image);
  FreeImage(image);
  return 0;
}
