// A file_id.diz that an unpacker left in the temporary directory, read by the ARCH rule.
#include "fuzz_support.h"
#include "scan/describe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DescribedFile* file = FuzzDescribeRules("ARCH", "%1S", "tool.zip");
  FuzzFile("file_id.diz", data, size);
  DescribeFile(file);
  return 0;
}
