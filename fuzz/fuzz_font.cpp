// The font file named by FontFile, loaded and drawn with on the headless display.
#include "fuzz_support.h"
#include "graphics/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  if (LoadFont(FuzzFile("kestran2.fnt", data, size)) == -1) __builtin_trap();
  FuzzDrawAllGlyphs();
  return 0;
}
