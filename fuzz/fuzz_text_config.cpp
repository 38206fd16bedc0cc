// kestran2.cfg as start-up and COMPILE read it; what it yields must survive COMPILE's
// round trip through kestran2.dat.
#include "config/config_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ParseTextConfig(FuzzFile("kestran2.cfg", data, size)) == -1) __builtin_trap();
  FlushConfigNotices();
  if (OverlongConfigKey() == nullptr) {
    if (WriteBinaryConfig("kestran2.dat") != 0 || ReadBinaryConfig("kestran2.dat") != 0) __builtin_trap();
    FlushConfigNotices();
  }
  return 0;
}
