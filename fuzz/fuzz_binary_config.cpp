// kestran2.dat as start-up reads it; a file it accepts must be written back and read again.
#include "config/config_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int loaded = ReadBinaryConfig(FuzzFile("kestran2.dat", data, size));
  FlushConfigNotices();
  if (loaded == 0 && OverlongConfigKey() == nullptr) {
    if (WriteBinaryConfig("again.dat") != 0 || ReadBinaryConfig("again.dat") != 0) __builtin_trap();
    FlushConfigNotices();
  }
  return 0;
}
