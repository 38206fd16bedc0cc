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

DirTable Entries(const uint8_t* data, size_t size) {
  DirTable table;
  std::set<std::string> seen;  // a directory holds each name once
  std::string name;
  for (size_t i = 0; i <= size && table.entries.size() < 300; ++i) {
    if (i < size && data[i] != '\n') {
      if (data[i] != 0 && data[i] != '/' && name.size() < 255) name += static_cast<char>(data[i]);
      continue;
    }
    if (!name.empty() && name != "." && name != ".." && seen.insert(name).second)
      AddDirEntry(&table, name.c_str(), nullptr);
    name.clear();
  }
  return table;
}

const char* ShownName(const DirTable& table, const DirEntry& entry) {
  const char* alias = DirShortName(table, entry);
  return alias[0] == 0 ? DirName(table, entry) : alias;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DirTable table = Entries(data, size);
  MakeShortNames(&table);
  const std::vector<DirEntry>& entries = table.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const char* name = DirName(table, entries[i]);
    const char* alias = DirShortName(table, entries[i]);
    if ((alias[0] == 0) != IsShortName(name)) __builtin_trap();
    if (alias[0] != 0 && !IsShortName(alias)) __builtin_trap();
    if (alias[0] == 0) continue;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (CompareNoCase(alias, DirName(table, entries[j])) == 0) __builtin_trap();
      if (j != i && CompareNoCase(alias, ShownName(table, entries[j])) == 0) __builtin_trap();
    }
  }
  return 0;
}
