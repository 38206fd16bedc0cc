// An MP3 file of an area described by its ID3 tag (the .MP3 rule): version 1
// at its end, or version 2.3/2.4 at its start.
#include "fuzz_support.h"
#include "scan/describe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DescribedFile* file = FuzzDescribeRules(".MP3", "{%1S by %2S%ENTERAlbum: %3S (%4S)}", "song.mp3");
  FuzzFile("song.mp3", data, size);
  DescribeFile(file);
  return 0;
}
