/*
 * Builds the bytes of an area database in memory, numbers low byte first: a count of areas, one
 * area head with its name and path, then one record per file.
 */
#include "support/large_database.h"

#include <cstdio>

namespace {

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::string LargeDatabase(uint32_t count) {
  const std::string name = "BIG";
  const std::string path = "big/*.*";
  std::string head;
  Put32(&head, count);
  Put32(&head, count);  // totalSize: one byte per file
  // Offset of the first record: 2 bytes of area count, 16 of head fields, 3 of name and 7 of path
  // make 28.
  Put32(&head, 2 + 14 + 2 + static_cast<uint32_t>(name.size() + path.size()));
  head.push_back(1);
  head.push_back(1);
  head.push_back(static_cast<char>(name.size()));
  head.push_back(static_cast<char>(path.size()));
  head += name + path;
  std::string bytes;
  Put16(&bytes, 1);
  bytes += head;
  char longName[16];
  for (uint32_t i = 0; i < count; ++i) {
    // The length byte below is fixed at 7, which holds for i up to 999999.
    snprintf(longName, sizeof longName, "f%06u", i);
    Put16(&bytes, 0);
    Put16(&bytes, (21u << 9) | (3u << 5) | 5u);
    Put16(&bytes, 5u * 2048u);
    Put16(&bytes, 0x8800);
    Put32(&bytes, 1);
    bytes.push_back(7);
    bytes.push_back(0);
    Put16(&bytes, 0);
    bytes += longName;
  }
  return bytes;
}
