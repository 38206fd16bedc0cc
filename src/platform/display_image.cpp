// PNG output of a frame: 8-bit RGB, no filter, deflate in stored blocks, so the
// same frame always gives the same bytes (golden images compare as files).
#include <cstdio>
#include <cstring>

#include "platform/display.h"

namespace {

// Writes pixels as a PNG in one pass: signature, IHDR, a single IDAT and IEND. The IDAT length
// precedes its data, so it is worked out beforehand and the bytes that follow must match it
// exactly. PngWriter keeps a running CRC for each chunk and gathers write errors in one flag,
// which is looked at once at the end.
uint32_t crcTable[256];

void MakeCrcTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
}

// Does no inversion itself, so calls can be chained over pieces; Begin starts from all ones and
// End inverts the result.
uint32_t Crc(uint32_t crc, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

struct PngWriter {
  FILE* file;
  bool failed = false;
  uint32_t crc = 0;

  void Raw(const void* data, size_t count) {
    if (count > 0 && std::fwrite(data, 1, count, file) != count) failed = true;
  }
  void Be32(uint32_t v) {
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    Raw(b, 4);
  }
  // Chunk data is written piecewise between Begin and End; the CRC follows it.
  void Begin(const char* type, uint32_t length) {
    // The length stays outside the CRC, the type is inside it.
    Be32(length);
    crc = Crc(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type), 4);
    Raw(type, 4);
  }
  void Data(const void* data, size_t count) {
    crc = Crc(crc, static_cast<const uint8_t*>(data), count);
    Raw(data, count);
  }
  void End() { Be32(crc ^ 0xFFFFFFFFu); }
};

}  // namespace

int WritePngFile(const char* path, const uint32_t* pixels, int width, int height) {
  if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return -1;
  // Entry 0 is 0 even in a finished table, so entry 1 tells whether it was made.
  if (crcTable[1] == 0) MakeCrcTable();
  const size_t rowBytes = 1 + static_cast<size_t>(width) * 3;  // filter byte, then RGB
  const size_t rawBytes = rowBytes * height;
  const size_t blockCount = (rawBytes + 65534) / 65535;
  // Zlib header, raw bytes, 5 bytes per block header, Adler-32. A 2 x 1 image has 7 raw bytes in
  // one block: 2 + 7 + 5 + 4 = 18.
  const size_t idatBytes = 2 + rawBytes + blockCount * 5 + 4;
  // PNG limits a chunk length to 31 bits.
  if (idatBytes > 0x7FFFFFFF) return -1;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return -1;
  PngWriter png{file};
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.Raw(signature, 8);
  uint8_t header[13] = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8),
                        uint8_t(width),       uint8_t(height >> 24), uint8_t(height >> 16),
                        uint8_t(height >> 8), uint8_t(height), 8, 2, 0, 0, 0};
  png.Begin("IHDR", 13);
  png.Data(header, 13);
  png.End();

  png.Begin("IDAT", static_cast<uint32_t>(idatBytes));
  static const uint8_t zlibHeader[2] = {0x78, 0x01};
  png.Data(zlibHeader, 2);
  uint32_t adlerA = 1, adlerB = 0;
  size_t position = 0, blockLeft = 0;
  uint8_t pixel[3];
  auto put = [&](uint8_t byte) {
    if (blockLeft == 0) {  // stored block header: final flag, length, its complement
      size_t length = rawBytes - position < 65535 ? rawBytes - position : 65535;
      // Deflate stores these lengths low byte first, unlike the PNG fields.
      uint8_t h[5] = {uint8_t(position + length == rawBytes ? 1 : 0), uint8_t(length),
                      uint8_t(length >> 8), uint8_t(~length), uint8_t(~length >> 8)};
      png.Data(h, 5);
      blockLeft = length;
    }
    png.Data(&byte, 1);
    // The checksum covers the raw bytes only, not the block headers.
    adlerA = (adlerA + byte) % 65521;
    adlerB = (adlerB + adlerA) % 65521;
    --blockLeft;
    ++position;
  };
  for (int y = 0; y < height; ++y) {
    // Filter type 0 starts each row.
    put(0);
    for (int x = 0; x < width; ++x) {
      uint32_t v = pixels[static_cast<size_t>(y) * width + x];
      pixel[0] = uint8_t(v >> 16);
      pixel[1] = uint8_t(v >> 8);
      pixel[2] = uint8_t(v);
      for (uint8_t byte : pixel) put(byte);
    }
  }
  uint32_t adler = (adlerB << 16) | adlerA;
  uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                        uint8_t(adler)};
  png.Data(trailer, 4);
  png.End();
  png.Begin("IEND", 0);
  png.End();
  bool failed = png.failed;
  // Closing flushes buffered data, so it can fail after every write succeeded.
  if (std::fclose(file) != 0) failed = true;
  if (failed) {
    // No partial file is left behind.
    std::remove(path);
    return -1;
  }
  return 0;
}
