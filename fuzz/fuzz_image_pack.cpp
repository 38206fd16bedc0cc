// The image pack named by PakFile: the four arrow pictures looked up and drawn
// keyed on white, as the scroll buttons draw them, and the first entry (an empty
// name matches every entry).
#include "fuzz_support.h"
#include "graphics/images.h"
#include "graphics/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  const char* pack = FuzzFile("kestran2.pak", data, size);
  static const char* const names[] = {"up.bmp", "down.bmp", "left.bmp", "right.bmp", ""};
  for (const char* name : names) {
    ImageBlock* image = LoadPackImage(pack, name);
    PutImageKeyed(ScreenWidth() - 3, 1, image, PackColor(255, 255, 255));
    FreeImage(image);
  }
  return 0;
}
