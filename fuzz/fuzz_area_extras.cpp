// The file beside the area database (sizes of 4 GiB and more, arrival dates)
// as the configuration load reads its heads and SCAN and BUILD apply it to
// each area's records. The input is a database and that file: the length of
// the database (4 bytes, little-endian), the database, then the file; the
// file's trailer is made to name the database's length, as SCAN writes it.
#include <vector>

#include "fuzz_support.h"

namespace {
// The areas of the seed (made by SCAN of a small node).
const char* const kAreas[][2] = {{"one/*.*", "ONE"}, {"two/*.*", "TWO"}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t databaseLength = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  if (databaseLength > size - 4) databaseLength = size - 4;
  FuzzFile("files.dat", data + 4, databaseLength);
  std::vector<uint8_t> extras(data + 4 + databaseLength, data + size);
  if (extras.size() >= 14) {
    uint8_t* length = extras.data() + extras.size() - 14;
    for (int i = 0; i < 4; ++i) length[i] = static_cast<uint8_t>(databaseLength >> (8 * i));
  }
  FuzzFile("files.dat.extra", extras.data(), extras.size());
  FuzzReadAreaDatabase(kAreas, 2, true);
  return 0;
}
