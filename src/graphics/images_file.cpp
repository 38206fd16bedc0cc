// The bounded file access and pixel storing shared by the picture loaders.
#include "graphics/images_file.h"

#include <cstddef>
#include <vector>

#include "graphics/video.h"
#include "platform/files.h"

// A null path is treated like a failed open. The length is taken once here, and PictureHas
// measures later reads against it.
bool PictureOpen(const char* path, PictureFile* file) {
  file->handle = path != nullptr ? FileOpen(path) : -1;
  if (file->handle < 0) return false;
  file->length = FileLength(file->handle);
  return true;
}

int PictureClose(PictureFile* file) {
  int result = FileClose(file->handle);
  file->handle = -1;
  return result;
}

bool PictureHas(const PictureFile& file, uint64_t position, uint64_t count) {
  // Subtracting after the first test keeps position + count from wrapping. With length 100 and
  // position 96, a count of 4 passes and 5 fails.
  return position <= file.length && count <= file.length - position;
}

bool PictureReadAt(PictureFile* file, uint64_t position, void* buffer, int count) {
  // A negative count is refused before the cast could make it huge; once the range check passes,
  // position fits the 32-bit seek.
  if (count < 0 || !PictureHas(*file, position, static_cast<uint64_t>(count))) return false;
  if (FileSeek(file->handle, static_cast<uint32_t>(position)) < 0) return false;
  return count == 0 || FileRead(file->handle, buffer, count) == count;
}

uint32_t ReadLittle16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

uint32_t ReadLittle32(const uint8_t* bytes) {
  // The bytes 78 56 34 12 (hex) give 0x12345678.
  return ReadLittle16(bytes) | (ReadLittle16(bytes + 2) << 16);
}

uint32_t ReadBig16(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

uint32_t ReadBig32(const uint8_t* bytes) { return (ReadBig16(bytes) << 16) | ReadBig16(bytes + 2); }

// Pixels are stored least significant byte first, as the primitives read them.
void StoreImagePixel(ImageBlock* image, int x, int y, uint32_t colour) {
  // The pixel size comes from the current mode and x and y are not checked, so the block must
  // belong to this mode and contain the point.
  int bytes = 1 << VideoState.pixelShift;
  size_t index = static_cast<size_t>(y) * ImageWidth(image) + x;
  uint8_t* at = ImagePixels(image) + index * bytes;
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(colour >> (8 * i));
}

bool ReadRgbRows(PictureFile* file, uint64_t position, ImageBlock* image) {
  int width = ImageWidth(image), height = ImageHeight(image);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    // A failed read leaves the rows above already stored; releasing the block stays with the
    // caller.
    if (!PictureReadAt(file, position + static_cast<uint64_t>(y) * row.size(), row.data(),
                       static_cast<int>(row.size())))
      return false;
    for (int x = 0; x < width; ++x)
      StoreImagePixel(image, x, y, PackColor(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
  }
  return true;
}
