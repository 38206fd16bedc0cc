// 8.3 alias making over the names of one directory, one name a line. Every alias
// is a valid 8.3 name, and no two names or aliases of the directory are the same
// in any letter case.
#include <set>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "platform/short_names.h"
#include "platform/strings.h"

namespace {

std::vector<DirEntry> Entries(const uint8_t* data, size_t size) {
  std::vector<DirEntry> entries;
  std::set<std::string> seen;  // a directory holds each name once
  std::string name;
  for (size_t i = 0; i <= size && entries.size() < 300; ++i) {
    if (i < size && data[i] != '\n') {
      if (data[i] != 0 && data[i] != '/' && name.size() < 255) name += static_cast<char>(data[i]);
      continue;
    }
    if (!name.empty() && name != "." && name != ".." && seen.insert(name).second) {
      DirEntry entry;
      entry.name = name;
      entries.push_back(entry);
    }
    name.clear();
  }
  return entries;
}

const std::string& ShownName(const DirEntry& entry) {
  return entry.shortName.empty() ? entry.name : entry.shortName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<DirEntry> entries = Entries(data, size);
  MakeShortNames(&entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    if (entry.shortName.empty() != IsShortName(entry.name.c_str())) __builtin_trap();
    if (!entry.shortName.empty() && !IsShortName(entry.shortName.c_str())) __builtin_trap();
    if (entry.shortName.empty()) continue;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (CompareNoCase(entry.shortName.c_str(), entries[j].name.c_str()) == 0) __builtin_trap();
      if (j != i && CompareNoCase(entry.shortName.c_str(), ShownName(entries[j]).c_str()) == 0)
        __builtin_trap();
    }
  }
  return 0;
}
