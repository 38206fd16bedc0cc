// Windows BMP files: uncompressed 8-bit files with a palette and 24-bit files.
// Rows are stored bottom row first (top row first when the height is negative),
// each padded to a multiple of 4 bytes; the pixel data starts at the offset that
// the file header gives. The palette follows the info header, four bytes per
// entry: blue, green, red, unused.
#include <cstdint>
#include <vector>

#include "graphics/images.h"
#include "graphics/images_file.h"
#include "graphics/video.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kHeaderBytes = 54;  // file header and the classic 40-byte info header
constexpr int kMaxPaletteBytes = 1024;

struct BmpLayout {
  uint32_t dataOffset;
  uint32_t paletteStart;
  int width, height;
  bool topDown;
  int bitsPerPixel;
  uint32_t rowBytes;
};

// False for anything the loader does not read: other depths, compression,
// absurd sizes, offsets inside the headers or a palette beyond 256 entries.
bool ReadLayout(PictureFile* file, BmpLayout* layout) {
  uint8_t header[kHeaderBytes];
  if (!PictureReadAt(file, 0, header, kHeaderBytes)) return false;
  layout->dataOffset = ReadLittle32(header + 10);
  uint32_t infoSize = ReadLittle32(header + 14);
  int32_t width = static_cast<int32_t>(ReadLittle32(header + 18));
  int32_t height = static_cast<int32_t>(ReadLittle32(header + 22));
  layout->bitsPerPixel = static_cast<int>(ReadLittle16(header + 28));
  uint32_t compression = ReadLittle32(header + 30);
  if (layout->bitsPerPixel != 8 && layout->bitsPerPixel != 24) return false;
  if (compression != 0 || infoSize < 40 || infoSize > 0x10000) return false;
  if (width <= 0 || width > kMaxPictureSide || height == 0 || height < -kMaxPictureSide ||
      height > kMaxPictureSide)
    return false;
  layout->width = width;
  layout->topDown = height < 0;
  layout->height = height < 0 ? -height : height;
  layout->paletteStart = kFileHeaderSize + infoSize;
  if (layout->dataOffset < layout->paletteStart) return false;
  if (layout->bitsPerPixel == 8 && layout->dataOffset - layout->paletteStart > kMaxPaletteBytes)
    return false;
  int bytesPerPixel = layout->bitsPerPixel / 8;
  layout->rowBytes = (static_cast<uint32_t>(layout->width) * bytesPerPixel + 3) & ~3u;
  // The last row's padding may be missing; its pixels may not.
  uint64_t dataBytes = static_cast<uint64_t>(layout->rowBytes) * (layout->height - 1) +
                       static_cast<uint64_t>(layout->width) * bytesPerPixel;
  return PictureHas(*file, layout->dataOffset, dataBytes);
}

// The palette as packed colours; entries the file does not hold stay black.
bool ReadPalette(PictureFile* file, const BmpLayout& layout, uint32_t packed[256]) {
  uint8_t palette[kMaxPaletteBytes] = {};
  int bytes = static_cast<int>(layout.dataOffset - layout.paletteStart);
  if (!PictureReadAt(file, layout.paletteStart, palette, bytes)) return false;
  for (int i = 0; i < 256; ++i)
    packed[i] = PackColor(palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4]);
  return true;
}

bool ReadRows(PictureFile* file, const BmpLayout& layout, const uint32_t palette[256],
              ImageBlock* image) {
  std::vector<uint8_t> row(layout.rowBytes);
  int pixelBytes = layout.width * (layout.bitsPerPixel / 8);
  for (int j = 0; j < layout.height; ++j) {
    uint64_t position = layout.dataOffset + static_cast<uint64_t>(j) * layout.rowBytes;
    if (!PictureReadAt(file, position, row.data(), pixelBytes)) return false;
    int y = layout.topDown ? j : layout.height - 1 - j;
    for (int x = 0; x < layout.width; ++x) {
      uint32_t colour = layout.bitsPerPixel == 8
                            ? palette[row[x]]
                            : PackColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
      StoreImagePixel(image, x, y, colour);
    }
  }
  return true;
}

ImageBlock* ReadBmp(PictureFile* file) {
  BmpLayout layout;
  if (!ReadLayout(file, &layout)) return nullptr;
  uint32_t palette[256] = {};
  if (layout.bitsPerPixel == 8 && !ReadPalette(file, layout, palette)) return nullptr;
  ImageBlock* image = NewImage(layout.width, layout.height);
  if (image == nullptr) return nullptr;
  if (!ReadRows(file, layout, palette, image)) {
    FreeImage(image);
    return nullptr;
  }
  return image;
}

}  // namespace

ImageBlock* LoadBmp(const char* path) {
  PictureFile file;
  if (!PictureOpen(path, &file)) return nullptr;
  ImageBlock* image = ReadBmp(&file);
  PictureClose(&file);
  return image;
}
