// The language file as start-up reads it, then every entry formatted as the console does.
#include "core/console/messages.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (LoadLangTable(FuzzFile("english.lng", data, size)) == -1) __builtin_trap();
  for (int i = 0; i < langCount; ++i) FormatMessage(messageBuffer, LangEntry(i), "AREA", "12");
  return 0;
}
