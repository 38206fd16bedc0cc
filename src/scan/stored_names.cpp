#include "scan/stored_names.h"

#include <algorithm>
#include <vector>

#include "core/console/message_ids.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan_walk.h"

namespace {

std::vector<uint64_t> storedNames;  // sorted hashes of the folded names
// Or the stored block itself, sorted by name (CompareNoCase) first.
FileRecord* const* sortedBlock = nullptr;
uint32_t sortedCount = 0;

uint64_t NameHash(const char* name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char* p = name; *p; ++p) {
    hash ^= FoldCase(static_cast<uint8_t>(*p));
    hash *= 1099511628211ull;
  }
  return hash;
}

void Collect(FileRecord* const* records, uint32_t count, std::vector<uint64_t>* names) {
  names->clear();
  names->reserve(count);
  for (uint32_t i = 0; i < count; ++i) names->push_back(NameHash(FileLongName(*records[i])));
  std::sort(names->begin(), names->end());
}

}  // namespace

void RememberStoredNames(FileRecord* const* records, uint32_t count, bool sortedByName) {
  ForgetStoredNames();
  if (!sortedByName) {
    Collect(records, count, &storedNames);
    return;
  }
  sortedBlock = records;
  sortedCount = count;
}

bool WasStoredName(const char* name) {
  if (sortedBlock == nullptr) return std::binary_search(storedNames.begin(), storedNames.end(), NameHash(name));
  FileRecord* const* end = sortedBlock + sortedCount;
  FileRecord* const* found = std::lower_bound(sortedBlock, end, name, [](const FileRecord* record, const char* wanted) {
    return CompareNoCase(FileLongName(*record), wanted) < 0;
  });
  return found != end && CompareNoCase(FileLongName(**found), name) == 0;
}

void ForgetStoredNames() {
  std::vector<uint64_t>().swap(storedNames);
  sortedBlock = nullptr;
  sortedCount = 0;
}

void ReportGoneFiles(FileRecord* const* dropped, uint32_t count, FileRecord* const* kept, uint32_t keptCount) {
  if (count == 0) return;
  static std::vector<uint64_t> keptNames;
  Collect(kept, keptCount, &keptNames);
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::binary_search(keptNames.begin(), keptNames.end(), NameHash(FileLongName(*dropped[i]))))
      ShowScanMessage(kLangScanFileGone, 7, FileLongName(*dropped[i]));
  }
  keptNames.clear();
}
