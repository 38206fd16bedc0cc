// A files.bbs or descript.ion beside the area files (the first byte chooses
// which): every entry's name looked up as the FILES.BBS and DESCRIPT.ION rules
// look a file up.
#include <string>

#include "fuzz_support.h"
#include "scan/description_lists.h"
#include "scan/describe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DescribedFile* file = FuzzDescribeRules("FILES.BBS", "%1S", "tool.zip");
  ListFormat format = (data[0] & 1) ? ListFormat::kDescriptIon : ListFormat::kFilesBbs;
  const char* text = reinterpret_cast<const char*>(data + 1);
  FuzzFile(format == ListFormat::kFilesBbs ? "FILES.BBS" : "descript.ion", data + 1, size - 1);
  uint32_t length = ListTextLength(text, static_cast<uint32_t>(size - 1));
  ListEntry entry;
  for (uint32_t at = 0; NextListEntry(format, text, length, &at, &entry);) {
    std::string name(text + entry.nameStart, entry.nameLength);
    FindListedDescription(format, file->directory, name.c_str(), file->work, kDescriptionBufferSize);
  }
  FindListedDescription(format, file->directory, "tool.zip", file->work, kDescriptionBufferSize);
  ForgetListedDescriptions();
  return 0;
}
