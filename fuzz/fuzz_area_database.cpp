// The area database as the configuration load attaches its heads and SCAN and
// BUILD read each area's records.
#include "fuzz_support.h"

namespace {
// The areas of the seed databases (made by SCAN of the demo node).
const char* const kAreas[][2] = {{"areas/utils/*.*", "UTILS"}, {"areas/music/*.*", "MUSIC"},
                                 {"areas/texts/*.*", "TEXTS"}, {"areas/backup/*.*", "BACKUP"}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile("files.dat", data, size);
  FuzzReadAreaDatabase(kAreas, 4, false);
  return 0;
}
