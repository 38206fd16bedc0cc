/*
 * Writes directories of small ZIP files byte by byte, without a compression library.
 * MakeZipDirectory goes through the archive numbers, builds each archive in memory with StoredZip
 * and writes it out in one piece. StoredZip lays out header fields with Put and takes the checksum
 * from Crc32. The same number gives the same bytes in every run, since the time stamp is fixed.
 */
#include "archive_tree.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch. Empty data ends as 0.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Low byte first, as ZIP wants: 10 in two bytes becomes 0A 00. Higher bytes that do not fit are
// dropped.
void Put(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One stored member, then its central directory entry and the end record.
std::string StoredZip(const std::string& member, const std::string& contents) {
  const uint32_t crc = Crc32(contents);
  const uint32_t size = static_cast<uint32_t>(contents.size());
  const uint32_t dosTime = (12u << 11), dosDate = ((2020u - 1980u) << 9) | (1u << 5) | 1u;
  std::string zip;
  Put(&zip, 0x04034b50u, 4);  // local header
  Put(&zip, 10, 2);           // version needed
  Put(&zip, 0, 2);            // flags
  Put(&zip, 0, 2);            // stored
  Put(&zip, dosTime, 2);
  Put(&zip, dosDate, 2);
  Put(&zip, crc, 4);
  Put(&zip, size, 4);
  Put(&zip, size, 4);
  Put(&zip, static_cast<uint32_t>(member.size()), 2);
  Put(&zip, 0, 2);  // extra length
  zip += member;
  zip += contents;
  // Taken before the entry is appended, because the end record needs its offset. For archive 0
  // this is 30 header bytes + 11 of name + 45 of text = 86.
  const uint32_t central = static_cast<uint32_t>(zip.size());
  Put(&zip, 0x02014b50u, 4);  // central directory entry
  Put(&zip, 20, 2);           // made by
  Put(&zip, 10, 2);           // needed
  Put(&zip, 0, 2);
  Put(&zip, 0, 2);
  Put(&zip, dosTime, 2);
  Put(&zip, dosDate, 2);
  Put(&zip, crc, 4);
  Put(&zip, size, 4);
  Put(&zip, size, 4);
  Put(&zip, static_cast<uint32_t>(member.size()), 2);
  Put(&zip, 0, 2);  // extra
  Put(&zip, 0, 2);  // comment
  Put(&zip, 0, 2);  // disk
  Put(&zip, 0, 2);  // internal attributes
  Put(&zip, 0, 4);  // external attributes
  Put(&zip, 0, 4);  // offset of the local header
  zip += member;
  const uint32_t centralSize = static_cast<uint32_t>(zip.size()) - central;
  Put(&zip, 0x06054b50u, 4);  // end of central directory
  Put(&zip, 0, 2);
  Put(&zip, 0, 2);
  Put(&zip, 1, 2);
  Put(&zip, 1, 2);
  Put(&zip, centralSize, 4);
  Put(&zip, central, 4);
  Put(&zip, 0, 2);
  return zip;
}

std::string ArchiveName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Archive %05d.zip", i);
  return name;
}

}  // namespace

void MakeZipDirectory(const std::string& directory, int count) {
  struct stat info;
  // Archives are written in rising order, so the last one stands for the whole set. A larger count
  // than before writes all of them again.
  if (stat((directory + "/" + ArchiveName(count - 1)).c_str(), &info) == 0) return;
  std::string made = "mkdir -p '" + directory + "'";
  if (std::system(made.c_str()) != 0) return;
  for (int i = 0; i < count; ++i) {
    std::string text = "Archive number " + std::to_string(i) + "\r\nA small tool for the node\r\n";
    std::string bytes = StoredZip("FILE_ID.DIZ", text);
    FILE* out = std::fopen((directory + "/" + ArchiveName(i)).c_str(), "wb");
    if (out == nullptr) continue;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
}
