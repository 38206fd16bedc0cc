// Icon files holding one 16-colour image right after a one-entry directory:
// width and height at bytes 6 and 7 (0 meaning 256), the 40-byte bitmap header at
// 22, sixteen palette entries (blue, green, red, unused) at 62, and from 126 the
// rows, bottom row first, two pixels per byte with the high half first, each row
// padded to a multiple of 4 bytes. The transparency mask that follows is not read.
#include <cstdint>
#include <vector>

#include "graphics/images.h"
#include "graphics/images_file.h"
#include "graphics/video.h"

namespace {

constexpr int kBitmapHeader = 22;
constexpr int kPaletteStart = 62;
constexpr int kPixelStart = 126;

ImageBlock* ReadIcon(PictureFile* file) {
  uint8_t header[kPixelStart];
  if (!PictureReadAt(file, 0, header, kPixelStart)) return nullptr;
  // The bitmap header must be the one this layout expects: 40 bytes, 4 bits per pixel.
  if (ReadLittle32(header + kBitmapHeader) != 40 || ReadLittle16(header + kBitmapHeader + 14) != 4)
    return nullptr;
  int width = header[6] != 0 ? header[6] : 256;
  int height = header[7] != 0 ? header[7] : 256;
  uint32_t rowBytes = ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
  if (!PictureHas(*file, kPixelStart, static_cast<uint64_t>(rowBytes) * height)) return nullptr;
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* entry = header + kPaletteStart + i * 4;
    palette[i] = PackColor(entry[2], entry[1], entry[0]);
  }
  ImageBlock* image = NewImage(width, height);
  if (image == nullptr) return nullptr;
  std::vector<uint8_t> row(rowBytes);
  for (int j = 0; j < height; ++j) {
    if (!PictureReadAt(file, kPixelStart + static_cast<uint64_t>(j) * rowBytes, row.data(),
                       static_cast<int>(rowBytes))) {
      FreeImage(image);
      return nullptr;
    }
    for (int x = 0; x < width; ++x) {
      uint8_t pair = row[x / 2];
      StoreImagePixel(image, x, height - 1 - j, palette[x % 2 == 0 ? pair >> 4 : pair & 15]);
    }
  }
  return image;
}

}  // namespace

ImageBlock* LoadIcon(const char* path) {
  PictureFile file;
  if (!PictureOpen(path, &file)) return nullptr;
  ImageBlock* image = ReadIcon(&file);
  PictureClose(&file);
  return image;
}
