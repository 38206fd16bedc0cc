// The information file <base>.inf that an unpacker left, read by the RFRT rule.
#include "fuzz_support.h"
#include "scan/describe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DescribedFile* file = FuzzDescribeRules("RFRT", "%1S", "tool.rar");
  FuzzFile("tool.inf", data, size);
  DescribeFile(file);
  return 0;
}
