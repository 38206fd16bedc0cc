// A template text from the configuration (up to the first zero byte) expanded by
// all five expanders. After the zero: size, date and time of the file listed
// (8 bytes, little-endian), then its long name and its 8.3 name, each up to a
// zero byte, and its description. The file lines also as for
// an HTML list.
#include <cstring>
#include <string>
#include <vector>

#include "build/template_run.h"
#include "build/templates.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "scan/area_database.h"

namespace {

// Both names have five letters, the length InstallAreas stores beside them.
char areaNames[2][8] = {"UTILS", "MUSIC"};

// The two areas, both listed, as the list footer sees them.
std::vector<ListArea> InstallAreas() {
  static AreaRecord areas[2];
  std::vector<ListArea> shown(2);
  for (int i = 0; i < 2; ++i) {
    areas[i].nameCount = 1;
    areas[i].names[0] = areaNames[i];
    areas[i].nameLengths[0] = 5;
    areas[i].fileCount = 3 + i;
    areas[i].totalSize = 0xFFFFFFF0u * i + 1234;
    areas[i].totalBytes = areas[i].totalSize;
    areaItems[i] = &areas[i];
    shown[i].counts = AreaCounts{areas[i].fileCount, areas[i].totalSize, areas[i].totalBytes, false};
    shown[i].listed = true;
  }
  areaItemCount = 2;
  return shown;
}

// Reads count bytes, lowest first, so the bytes 34 12 (hex) give 0x1234. More than four would push
// the high ones out.
uint32_t Take(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ListArea> shown = InstallAreas();
  size_t templateLength = strnlen(reinterpret_cast<const char*>(data), size);
  std::string text(reinterpret_cast<const char*>(data), templateLength);
  size_t rest = templateLength < size ? templateLength + 1 : size;
  std::string longName = "tool.zip", shortName = "TOOL.ZIP", description;
  FileRecord fields;
  if (size - rest >= 8) {
    fields.size = Take(data + rest, 4);
    fields.fileDate = static_cast<uint16_t>(Take(data + rest + 4, 2));
    fields.fileTime = static_cast<uint16_t>(Take(data + rest + 6, 2));
    std::string names(reinterpret_cast<const char*>(data) + rest + 8, size - rest - 8);
    size_t longEnd = names.find('\0');
    size_t shortEnd = longEnd == std::string::npos ? std::string::npos : names.find('\0', longEnd + 1);
    if (shortEnd != std::string::npos) {
      longName = names.substr(0, longEnd < 255 ? longEnd : 255);
      shortName = names.substr(longEnd + 1, shortEnd - longEnd - 1 < 12 ? shortEnd - longEnd - 1 : 12);
      description = names.substr(shortEnd + 1);
    } else {
      description = names;
    }
    if (description.size() > 65535) description.resize(65535);
  }
  FileRecord& file = *NewFileRecord(longName.data(), static_cast<int>(longName.size()), shortName.data(),
                                    static_cast<int>(shortName.size()), description.data(),
                                    static_cast<int>(strnlen(description.data(), description.size())));
  file.size = fields.size;
  file.fileDate = fields.fileDate;
  file.fileTime = fields.fileTime;
  DateRecord date{2001, 3, 5};
  TimeRecord time{14, 7, 9, 7};
  ExpandListHeaderText(text.c_str(), date, time);
  ExpandAreaHeaderText(text.c_str(), *areaItems[1], 2);
  ExpandFileLineText(text.c_str(), file, 7);
  ExpandFileLineText(text.c_str(), file, 7, ListCharset::Html);
  ExpandAreaFooterText(text.c_str());
  ExpandListFooterText(text.c_str(), shown);
  FreeFileRecord(&file);
  return 0;
}
