// A text file of an area described by its first paragraph (the .TXT rule).
#include "fuzz_support.h"
#include "scan/describe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DescribedFile* file = FuzzDescribeRules(".TXT", "%1S", "readme.txt");
  FuzzFile("readme.txt", data, size);
  DescribeFile(file);
  return 0;
}
