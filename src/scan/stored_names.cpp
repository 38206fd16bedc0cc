#include "scan/stored_names.h"

#include <algorithm>
#include <vector>

#include "core/console/message_ids.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan_walk.h"

namespace {

std::vector<uint64_t> storedNames;  // sorted hashes of the folded names
// Or the stored block itself, sorted by name (CompareNoCase) first but for
// the records out of place, whose names are hashed in storedNames: the block
// is searched through the largest record so far, in name order throughout.
FileRecord* const* sortedBlock = nullptr;
uint32_t sortedCount = 0;
std::vector<AreaOrder::OutOfPlace> outOfPlaceRecords;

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

namespace {

// The largest record of the sorted block up to index: its own, unless it
// stands out of place.
const FileRecord* LargestUpTo(uint32_t index) {
  auto at = std::lower_bound(outOfPlaceRecords.begin(), outOfPlaceRecords.end(), index,
                             [](const AreaOrder::OutOfPlace& entry, uint32_t wanted) { return entry.index < wanted; });
  return at != outOfPlaceRecords.end() && at->index == index ? at->largestSoFar : sortedBlock[index];
}

}  // namespace

void RememberStoredNames(FileRecord* const* records, uint32_t count, bool sorted,
                         const AreaOrder::OutOfPlace* outOfPlace, uint32_t outOfPlaceCount) {
  ForgetStoredNames();
  if (!sorted) {
    Collect(records, count, &storedNames);
    return;
  }
  sortedBlock = records;
  sortedCount = count;
  outOfPlaceRecords.assign(outOfPlace, outOfPlace + outOfPlaceCount);
  for (const AreaOrder::OutOfPlace& entry : outOfPlaceRecords) storedNames.push_back(NameHash(FileLongName(*records[entry.index])));
  std::sort(storedNames.begin(), storedNames.end());
}

bool WasStoredName(const char* name) {
  if (std::binary_search(storedNames.begin(), storedNames.end(), NameHash(name))) return true;
  if (sortedBlock == nullptr) return false;
  // The largest records so far rise in name order; the first not below the
  // name is the record of the block that may carry it.
  uint32_t low = 0, high = sortedCount;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    if (CompareNoCase(FileLongName(*LargestUpTo(middle)), name) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < sortedCount && CompareNoCase(FileLongName(*LargestUpTo(low)), name) == 0;
}

void ForgetStoredNames() {
  std::vector<uint64_t>().swap(storedNames);
  sortedBlock = nullptr;
  sortedCount = 0;
  std::vector<AreaOrder::OutOfPlace>().swap(outOfPlaceRecords);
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
