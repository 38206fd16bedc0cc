// The font file named by FontFile, loaded and drawn with on the headless display.
#include "fuzz_support.h"
#include "graphics/font.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphics();
  std::string problem;
  // A damaged file is refused (-1 with the reason); only an unreadable one is a fault here.
  if (LoadFont(FuzzFile("kestran2.fnt", data, size), &problem) == -1 && problem == "cannot be read")
    __builtin_trap();
  FuzzDrawAllGlyphs();
  return 0;
}
