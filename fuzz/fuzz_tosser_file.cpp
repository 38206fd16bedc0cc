// An ALLFIX area file imported by a Tosser line at the end of a configuration load.
#include "config/config.h"
#include "config/config_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile("fareas.fix", data, size);
  ResetConfig();
  ConfigLine& tosser = Config.tossers.lines[Config.tossers.count++];
  const char* words[] = {"ALLFIX", "fareas.fix", "FIDO", "TOSSED"};
  for (const char* word : words) tosser.w[tosser.wordCount++] = NewConfigText(word);
  FinishConfig();
  FlushConfigNotices();
  return 0;
}
