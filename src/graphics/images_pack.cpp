// The image pack: a big-endian count N, N directory entries of a 12-byte name and
// a 4-byte offset counted from the end of the directory, and at each offset an
// image: width and height (2 bytes each), then its rows from the top, pixels as
// red, green, blue bytes. All numbers are stored most significant byte first.
#include <cstdint>
#include <string>

#include "graphics/images.h"
#include "graphics/images_file.h"
#include "platform/strings.h"

namespace {

constexpr int kEntrySize = 16;
constexpr int kNameSize = 12;

// The offset of the first entry whose name begins with the requested name, or -1.
int64_t FindEntry(PictureFile* file, uint32_t count, const char* name) {
  int length = StringLength(name);
  if (length > kNameSize) return -1;  // no stored name is that long
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t entry[kEntrySize];
    if (!PictureReadAt(file, 2 + static_cast<uint64_t>(i) * kEntrySize, entry, kEntrySize))
      return -1;
    char stored[kNameSize + 1] = {};
    for (int k = 0; k < kNameSize; ++k) stored[k] = static_cast<char>(entry[k]);
    if (CompareNoCaseN(stored, name, length) == 0) return ReadBig32(entry + kNameSize);
  }
  return -1;
}

ImageBlock* ReadPackImage(PictureFile* file, const char* name) {
  uint8_t countBytes[2];
  if (!PictureReadAt(file, 0, countBytes, 2)) return nullptr;
  uint32_t count = ReadBig16(countBytes);
  uint64_t directoryEnd = 2 + static_cast<uint64_t>(count) * kEntrySize;
  if (count == 0 || !PictureHas(*file, 0, directoryEnd)) return nullptr;
  int64_t offset = FindEntry(file, count, name);
  if (offset < 0) return nullptr;
  uint64_t position = directoryEnd + static_cast<uint64_t>(offset);
  uint8_t size[4];
  if (!PictureReadAt(file, position, size, 4)) return nullptr;
  int width = static_cast<int>(ReadBig16(size)), height = static_cast<int>(ReadBig16(size + 2));
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return nullptr;
  if (!PictureHas(*file, position + 4, static_cast<uint64_t>(width) * height * 3)) return nullptr;
  ImageBlock* image = NewImage(width, height);
  if (image == nullptr) return nullptr;
  if (!ReadRgbRows(file, position + 4, image)) {
    FreeImage(image);
    return nullptr;
  }
  return image;
}

// Why the entry's image does not lie whole inside the pack, or "".
std::string EntryProblem(PictureFile* file, uint64_t directoryEnd, const uint8_t* entry, int index) {
  std::string name(reinterpret_cast<const char*>(entry), kNameSize);
  name = name.substr(0, name.find('\0'));
  std::string which = "entry " + std::to_string(index) + " (" + name + ")";
  uint64_t position = directoryEnd + ReadBig32(entry + kNameSize);
  uint8_t size[4];
  if (!PictureReadAt(file, position, size, 4)) return "is cut short before the image of " + which;
  uint32_t width = ReadBig16(size), height = ReadBig16(size + 2);
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return "gives " + which + " a size of " + std::to_string(width) + " x " + std::to_string(height);
  if (!PictureHas(*file, position + 4, static_cast<uint64_t>(width) * height * 3))
    return "is cut short in the image of " + which;
  return "";
}

std::string PackProblem(PictureFile* file) {
  uint8_t countBytes[2];
  if (!PictureReadAt(file, 0, countBytes, 2)) return "is cut short before its directory";
  uint32_t count = ReadBig16(countBytes);
  uint64_t directoryEnd = 2 + static_cast<uint64_t>(count) * kEntrySize;
  if (!PictureHas(*file, 0, directoryEnd)) return "is cut short in its directory";
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t entry[kEntrySize];
    if (!PictureReadAt(file, 2 + static_cast<uint64_t>(i) * kEntrySize, entry, kEntrySize)) return "cannot be read";
    std::string problem = EntryProblem(file, directoryEnd, entry, static_cast<int>(i));
    if (!problem.empty()) return problem;
  }
  return "";
}

}  // namespace

bool CheckPackFile(const char* packPath, std::string* problem) {
  PictureFile file;
  std::string reason = PictureOpen(packPath, &file) ? PackProblem(&file) : "cannot be read";
  if (file.handle >= 0) PictureClose(&file);
  if (problem != nullptr) *problem = reason;
  return reason.empty();
}

ImageBlock* LoadPackImage(const char* packPath, const char* name) {
  if (name == nullptr) return nullptr;
  PictureFile file;
  if (!PictureOpen(packPath, &file)) return nullptr;
  ImageBlock* image = ReadPackImage(&file, name);
  PictureClose(&file);
  return image;
}
