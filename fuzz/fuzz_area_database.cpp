// The area database as the configuration load attaches its heads and SCAN and
// BUILD read each area's records.
#include "config/config.h"
#include "config/config_files.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "scan/area_database.h"

namespace {
// The areas of the seed databases (made by SCAN of the demo node).
const char* const kAreas[][2] = {{"areas/utils/*.*", "UTILS"}, {"areas/music/*.*", "MUSIC"},
                                 {"areas/texts/*.*", "TEXTS"}, {"areas/backup/*.*", "BACKUP"}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile("files.dat", data, size);
  ResetConfig();
  Config.areaInfo = NewConfigText("files.dat");
  for (const auto& area : kAreas) {
    ConfigLine& line = Config.areas.lines[Config.areas.count++];
    line.w[0] = NewConfigText(area[0]);
    line.w[1] = NewConfigText(area[1]);
    line.wordCount = 2;
  }
  FinishConfig();
  LoadAreaDatabase();
  int handle = FileOpen("files.dat");
  for (int i = 0; i < areaItemCount; ++i) LoadAreaFiles(handle, i);
  FileClose(handle);
  ReleaseAreaFiles();
  return 0;
}
