#include "graphics/images.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/cursor.h"
#include "graphics/video.h"
#include "graphics_fixture.h"
#include "support/run_program.h"

namespace {

using Bytes = std::string;

void Little16(Bytes* out, int value) {
  out->push_back(static_cast<char>(value & 255));
  out->push_back(static_cast<char>((value >> 8) & 255));
}
void Little32(Bytes* out, uint32_t value) {
  Little16(out, static_cast<int>(value & 0xFFFF));
  Little16(out, static_cast<int>(value >> 16));
}
void Big16(Bytes* out, int value) {
  out->push_back(static_cast<char>((value >> 8) & 255));
  out->push_back(static_cast<char>(value & 255));
}
void Big32(Bytes* out, uint32_t value) {
  Big16(out, static_cast<int>(value >> 16));
  Big16(out, static_cast<int>(value & 0xFFFF));
}
void Rgb(Bytes* out, int r, int g, int b) {
  out->push_back(static_cast<char>(r));
  out->push_back(static_cast<char>(g));
  out->push_back(static_cast<char>(b));
}

struct BmpFields {
  int width = 1, height = 1;  // height < 0: top-down
  int bits = 24;
  uint32_t compression = 0;
  uint32_t paletteEntries = 0;
  uint32_t gap = 0;  // bytes between the palette and the pixel data
};

// File header and 40-byte info header; the caller appends palette, gap and pixels.
Bytes BmpHeader(const BmpFields& f) {
  Bytes out = "BM";                                   // 0: signature
  Little32(&out, 0);                                  // 2: file size (not read)
  Little32(&out, 0);                                  // 6: reserved
  Little32(&out, 54 + f.paletteEntries * 4 + f.gap);  // 10: pixel data offset
  Little32(&out, 40);                                 // 14: info header size
  Little32(&out, static_cast<uint32_t>(f.width));     // 18: width
  Little32(&out, static_cast<uint32_t>(f.height));    // 22: height
  Little16(&out, 1);                                  // 26: planes
  Little16(&out, f.bits);                             // 28: bits per pixel
  Little32(&out, f.compression);                      // 30: compression
  Little32(&out, 0);                                  // 34: image size
  Little32(&out, 0);                                  // 38: x pixels per metre
  Little32(&out, 0);                                  // 42: y pixels per metre
  Little32(&out, f.paletteEntries);                   // 46: colours used
  Little32(&out, 0);                                  // 50: important colours
  return out;
}

// Palette entries (blue, green, red, unused) used by the 8-bit fixtures.
const int kPalette[4][3] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// An 8-bit file of width x 2: the bottom row (stored first) is index 1, the top row
// index 2, and the padding bytes index 3, which must never show.
Bytes Bmp8(int width) {
  BmpFields f;
  f.width = width;
  f.height = 2;
  f.bits = 8;
  f.paletteEntries = 4;
  Bytes out = BmpHeader(f);
  for (const auto& entry : kPalette) {
    out.push_back(static_cast<char>(entry[2]));
    out.push_back(static_cast<char>(entry[1]));
    out.push_back(static_cast<char>(entry[0]));
    out.push_back(0);
  }
  int rowBytes = (width + 3) / 4 * 4;
  for (int index : {1, 2})
    for (int x = 0; x < rowBytes; ++x) out.push_back(static_cast<char>(x < width ? index : 3));
  return out;
}

// A 24-bit file of 5 x 3 with 8 junk bytes before the pixel data; pixel (x, y) of
// the picture is (40x, 50y, 7), and the row padding is 0xEE.
Bytes Bmp24(bool topDown) {
  BmpFields f;
  f.width = 5;
  f.height = topDown ? -3 : 3;
  f.gap = 8;
  Bytes out = BmpHeader(f);
  out.append(8, '\x55');
  for (int j = 0; j < 3; ++j) {
    int y = topDown ? j : 2 - j;
    Bytes row;
    for (int x = 0; x < 5; ++x) Rgb(&row, 7, 50 * y, 40 * x);  // stored blue, green, red
    row.append(1, '\xEE');                                    // 15 -> 16 bytes
    out += row;
  }
  return out;
}

// An 8 x 2 icon: bottom row (stored first) pixels 0,1,...,7; top row 15,14,...,8.
Bytes Icon8x2() {
  Bytes out;
  Little16(&out, 0);   // 0: reserved
  Little16(&out, 1);   // 2: type icon
  Little16(&out, 1);   // 4: one image
  out.push_back(8);    // 6: width
  out.push_back(2);    // 7: height
  out.push_back(16);   // 8: colours
  out.push_back(0);    // 9: reserved
  Little16(&out, 1);   // 10: planes
  Little16(&out, 4);   // 12: bits
  Little32(&out, 0);   // 14: image bytes (not read)
  Little32(&out, 22);  // 18: image offset
  Little32(&out, 40);  // 22: bitmap header size
  Little32(&out, 8);   // 26: width
  Little32(&out, 4);   // 30: height with the mask
  Little16(&out, 1);   // 34: planes
  Little16(&out, 4);   // 36: bits per pixel
  out.append(24, '\0');  // 38: compression ... important colours
  for (int i = 0; i < 16; ++i) {  // 62: palette entry i is (16i, 255 - 16i, i), stored b, g, r, 0
    out.push_back(static_cast<char>(i));
    out.push_back(static_cast<char>(255 - 16 * i));
    out.push_back(static_cast<char>(16 * i));
    out.push_back(0);
  }
  out += Bytes("\x01\x23\x45\x67", 4);  // 126: bottom row, high half first
  out += Bytes("\xFE\xDC\xBA\x98", 4);  // top row
  out.append(8, '\0');                  // the mask (not read)
  return out;
}

// Two entries, UP.BMP (2 x 1) at offset 0 and DOWN.BMP (1 x 2) after it.
Bytes Pack() {
  Bytes out;
  Big16(&out, 2);                        // 0: entries
  out += Bytes("UP.BMP\0\0\0\0\0\0", 12);  // 2: name
  Big32(&out, 0);                        // 14: offset from the directory's end
  out += Bytes("DOWN.BMP\0\0\0\0", 12);  // 18: name
  Big32(&out, 10);                       // 30: after UP.BMP's 4 + 6 bytes
  Big16(&out, 2);                        // 34: UP.BMP width
  Big16(&out, 1);                        //     height
  Rgb(&out, 255, 0, 0);
  Rgb(&out, 0, 255, 0);
  Big16(&out, 1);                        // 44: DOWN.BMP width
  Big16(&out, 2);                        //     height
  Rgb(&out, 0, 0, 255);
  Rgb(&out, 255, 255, 255);
  return out;
}

// Shape 0: offsets -8, -8, 2 x 1 red then grey; shape 1: offsets 3, -1, 1 x 1 white.
Bytes Cursor() {
  Bytes out;
  out.push_back(2);  // shapes
  out += Bytes("\xF8\xF8\x02\x01", 4);  // x -8, y -8, width 2, height 1
  Rgb(&out, 255, 0, 0);
  Rgb(&out, 127, 127, 127);
  out += Bytes("\x03\xFF\x01\x01", 4);  // x 3, y -1, width 1, height 1
  Rgb(&out, 255, 255, 255);
  return out;
}

uint32_t Pixel(ImageBlock* image, int x, int y) {
  int bytes = 1 << VideoState.pixelShift;
  const uint8_t* at = ImagePixels(image) + (static_cast<size_t>(y) * ImageWidth(image) + x) * bytes;
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

class ImagesTest : public HeadlessGraphics, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Open(GetParam()); }
  void TearDown() override {
    ReleaseCursorShapes();
    HeadlessGraphics::TearDown();
  }
  std::string Put(const std::string& name, const Bytes& bytes) {
    dir.Write(name, bytes);
    return dir.File(name);
  }
  ScratchDir dir;
};

TEST_P(ImagesTest, Bmp8RowsArePaddedAndTheBottomRowComesFirst) {
  for (int width : {16, 17, 18, 19}) {
    ImageBlock* image = LoadBmp(Put("p.bmp", Bmp8(width)).c_str());
    ASSERT_NE(image, nullptr) << width;
    EXPECT_EQ(ImageWidth(image), width);
    EXPECT_EQ(ImageHeight(image), 2);
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(Pixel(image, x, 0), PackColor(0, 200, 0)) << width << " top " << x;
      EXPECT_EQ(Pixel(image, x, 1), PackColor(200, 0, 0)) << width << " bottom " << x;
    }
    FreeImage(image);
  }
}

TEST_P(ImagesTest, Bmp24HonoursTheDataOffsetAndBothRowOrders) {
  for (bool topDown : {false, true}) {
    ImageBlock* image = LoadBmp(Put("p.bmp", Bmp24(topDown)).c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageWidth(image), 5);
    ASSERT_EQ(ImageHeight(image), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Pixel(image, x, y), PackColor(40 * x, 50 * y, 7)) << x << "," << y;
    FreeImage(image);
  }
}

TEST_P(ImagesTest, IconTakesTheHighHalfFirstAndTheBottomRowFirst) {
  ImageBlock* image = LoadIcon(Put("p.ico", Icon8x2()).c_str());
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(ImageWidth(image), 8);
  ASSERT_EQ(ImageHeight(image), 2);
  for (int x = 0; x < 8; ++x) {
    int bottom = x, top = 15 - x;
    EXPECT_EQ(Pixel(image, x, 1), PackColor(16 * bottom, 255 - 16 * bottom, bottom)) << x;
    EXPECT_EQ(Pixel(image, x, 0), PackColor(16 * top, 255 - 16 * top, top)) << x;
  }
  FreeImage(image);
}

TEST_P(ImagesTest, PackNamesMatchWithoutRegardToCaseOverTheRequestedLength) {
  std::string pack = Put("p.pak", Pack());
  ImageBlock* up = LoadPackImage(pack.c_str(), "up.bmp");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(ImageWidth(up), 2);
  EXPECT_EQ(ImageHeight(up), 1);
  EXPECT_EQ(Pixel(up, 0, 0), PackColor(255, 0, 0));
  EXPECT_EQ(Pixel(up, 1, 0), PackColor(0, 255, 0));
  FreeImage(up);
  ImageBlock* down = LoadPackImage(pack.c_str(), "Down");  // a prefix is enough
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(ImageWidth(down), 1);
  EXPECT_EQ(Pixel(down, 0, 0), PackColor(0, 0, 255));
  EXPECT_EQ(Pixel(down, 0, 1), PackColor(255, 255, 255));
  FreeImage(down);
  for (const char* missing : {"left.bmp", "up.bmpx", "down.bmp.bmp1", "UPS"})
    EXPECT_EQ(LoadPackImage(pack.c_str(), missing), nullptr) << missing;
}

TEST_P(ImagesTest, CursorShapesKeepTheirSignedOffsets) {
  ASSERT_EQ(LoadCursorFile(Put("c.cur", Cursor()).c_str()), 0);
  ASSERT_EQ(cursorShapeCount, 2);
  EXPECT_EQ(cursorShapes[0]->xOffset, -8);
  EXPECT_EQ(cursorShapes[0]->yOffset, -8);
  EXPECT_EQ(ImageWidth(cursorShapes[0]->image), 2);
  EXPECT_EQ(Pixel(cursorShapes[0]->image, 0, 0), PackColor(255, 0, 0));
  EXPECT_EQ(Pixel(cursorShapes[0]->image, 1, 0), PackColor(127, 127, 127));
  EXPECT_EQ(cursorShapes[1]->xOffset, 3);
  EXPECT_EQ(cursorShapes[1]->yOffset, -1);
  EXPECT_EQ(CursorShapeAt(2), nullptr);
  EXPECT_EQ(CursorShapeAt(-1), nullptr);
  // A missing file leaves no shapes loaded, also after a successful load.
  EXPECT_EQ(LoadCursorFile(dir.File("none.cur").c_str()), -1);
  EXPECT_EQ(cursorShapeCount, 0);
  EXPECT_EQ(cursorShapes, nullptr);
  EXPECT_EQ(CursorShapeAt(0), nullptr);
}

TEST_P(ImagesTest, MissingFilesYieldNull) {
  std::string none = dir.File("none");
  EXPECT_EQ(LoadBmp(none.c_str()), nullptr);
  EXPECT_EQ(LoadIcon(none.c_str()), nullptr);
  EXPECT_EQ(LoadPackImage(none.c_str(), "up.bmp"), nullptr);
  EXPECT_EQ(LoadBmp(nullptr), nullptr);
  EXPECT_EQ(LoadPackImage(Put("p.pak", Pack()).c_str(), nullptr), nullptr);
  EXPECT_EQ(LoadCursorFile(nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ImagesTest, ::testing::Values(kModeEditor, kModeConsole));

// Damaged files: every loader refuses them without reading past the data.
class DamagedImagesTest : public HeadlessGraphics {
 protected:
  void SetUp() override { Open(kModeEditor); }
  void TearDown() override {
    ReleaseCursorShapes();
    HeadlessGraphics::TearDown();
  }
  ScratchDir dir;
};

Bytes WithLittle32(Bytes bytes, size_t at, uint32_t value) {
  Bytes field;
  Little32(&field, value);
  return bytes.replace(at, 4, field);
}

Bytes WithBig16(Bytes bytes, size_t at, int value) {
  Bytes field;
  Big16(&field, value);
  return bytes.replace(at, 2, field);
}

TEST_F(DamagedImagesTest, BmpFilesThatAreRefused) {
  BmpFields four;
  four.bits = 4;
  BmpFields thirtyTwo;
  thirtyTwo.bits = 32;
  BmpFields compressed;
  compressed.bits = 8;
  compressed.compression = 1;
  compressed.paletteEntries = 1;
  BmpFields bigPalette;
  bigPalette.bits = 8;
  bigPalette.paletteEntries = 257;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"header cut short", Bmp24(false).substr(0, 53)},
      {"last row cut short", Bmp24(false).substr(0, Bmp24(false).size() - 2)},
      {"data offset past the end", WithLittle32(Bmp24(false), 10, 100000)},
      {"data offset inside the header", WithLittle32(Bmp24(false), 10, 20)},
      {"width 0", WithLittle32(Bmp24(false), 18, 0)},
      {"height 0", WithLittle32(Bmp24(false), 22, 0)},
      {"negative width", WithLittle32(Bmp24(false), 18, 0xFFFFFFFB)},
      {"absurd width", WithLittle32(Bmp24(false), 18, 0x7FFFFFFF)},
      {"absurd height", WithLittle32(Bmp24(false), 22, 0x80000000)},
      {"width larger than the data", WithLittle32(Bmp24(false), 18, 8000)},
      {"4 bits per pixel", BmpHeader(four) + Bytes(64, '\0')},
      {"32 bits per pixel", BmpHeader(thirtyTwo) + Bytes(64, '\0')},
      {"compressed", BmpHeader(compressed) + Bytes(64, '\0')},
      {"palette of 257 entries", BmpHeader(bigPalette) + Bytes(257 * 4 + 4, '\0')},
      {"info header size 12", WithLittle32(Bmp24(false), 14, 12)},
      {"info header size past the data", WithLittle32(Bmp24(false), 14, 0xFFFFFFF0)},
  };
  for (const Case& c : cases) {
    dir.Write("bad.bmp", c.bytes);
    EXPECT_EQ(LoadBmp(dir.File("bad.bmp").c_str()), nullptr) << c.what;
  }
}

TEST_F(DamagedImagesTest, IconPackAndCursorFilesThatAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case icons[] = {
      {"empty", ""},
      {"palette cut short", Icon8x2().substr(0, 100)},
      {"pixels cut short", Icon8x2().substr(0, 129)},
      {"height larger than the data", Icon8x2().replace(7, 1, "\x40")},
      {"width 0 means 256, larger than the data", Icon8x2().replace(6, 1, Bytes(1, '\0'))},
      {"256 colours", Icon8x2().replace(36, 1, "\x08")},
      {"no bitmap header", WithLittle32(Icon8x2(), 22, 0x474E5089)},
  };
  for (const Case& c : icons) {
    dir.Write("bad.ico", c.bytes);
    EXPECT_EQ(LoadIcon(dir.File("bad.ico").c_str()), nullptr) << c.what;
  }
  const Case packs[] = {
      {"empty", ""},
      {"count only", Pack().substr(0, 1)},
      {"zero entries", WithBig16(Pack(), 0, 0)},
      {"directory past the end", WithBig16(Pack(), 0, 60000)},
      {"offset past the end", Pack().replace(14, 4, Bytes("\x7F\xFF\xFF\xF0", 4))},
      {"size cut short", Pack().substr(0, 36)},
      {"rows cut short", Pack().substr(0, 39)},
      {"width 0", WithBig16(Pack(), 34, 0)},
      {"absurd size", WithBig16(WithBig16(Pack(), 34, 65535), 36, 65535)},
  };
  for (const Case& c : packs) {
    dir.Write("bad.pak", c.bytes);
    EXPECT_EQ(LoadPackImage(dir.File("bad.pak").c_str(), "up.bmp"), nullptr) << c.what;
    // A pack without entries is sound; it only lacks the images.
    EXPECT_EQ(CheckPackFile(dir.File("bad.pak").c_str(), nullptr), std::string(c.what) == "zero entries")
        << c.what;
  }
  // The check looks at every entry, also those after the one asked for.
  std::string problem;
  dir.Write("good.pak", Pack());
  dir.Write("cut.pak", Pack().substr(0, 50));
  EXPECT_TRUE(CheckPackFile(dir.File("good.pak").c_str(), &problem));
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(CheckPackFile(dir.File("cut.pak").c_str(), &problem));
  EXPECT_EQ(problem, "is cut short in the image of entry 1 (DOWN.BMP)");
  EXPECT_FALSE(CheckPackFile(dir.File("none.pak").c_str(), &problem));
  EXPECT_EQ(problem, "cannot be read");
  // A damaged cursor file is taken not at all.
  struct CursorCase {
    const char* what;
    Bytes bytes;
    const char* problem;
  };
  const CursorCase cursors[] = {
      {"empty", "", "is empty"},
      {"count larger than the shapes", Bytes("\x03") + Cursor().substr(1), "is cut short in shape 2"},
      {"first shape cut short", Cursor().substr(0, 8), "is cut short in shape 0"},
      {"second shape cut short", Cursor().substr(0, 13), "is cut short in shape 1"},
      {"shape 17 wide", Cursor().replace(3, 1, "\x11"), "has shape 0 of 17 x 1 pixels, larger than 16 x 16"},
      {"shape 17 tall", Cursor().replace(4, 1, "\x11"), "has shape 0 of 2 x 17 pixels, larger than 16 x 16"},
  };
  for (const CursorCase& c : cursors) {
    dir.Write("bad.cur", c.bytes);
    std::string problem;
    EXPECT_EQ(LoadCursorFile(dir.File("bad.cur").c_str(), &problem), -1) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
    EXPECT_EQ(cursorShapeCount, 0) << c.what;
  }
  dir.Write("zero.cur", Bytes(1, '\0'));
  EXPECT_EQ(LoadCursorFile(dir.File("zero.cur").c_str()), 0);
  EXPECT_EQ(cursorShapeCount, 0);
}

// Every prefix of every valid fixture loads fully or not at all, and never reads
// out of bounds (the sanitizers watch).
TEST_F(DamagedImagesTest, EveryTruncationIsRefusedCleanly) {
  struct Fixture {
    const char* name;
    Bytes bytes;
    int kind;  // 0 BMP, 1 icon, 2 pack, 3 cursor
  };
  const Fixture fixtures[] = {{"a.bmp", Bmp8(17), 0}, {"b.bmp", Bmp24(true), 0},
                              {"c.ico", Icon8x2(), 1}, {"d.pak", Pack(), 2},
                              {"e.cur", Cursor(), 3}};
  for (const Fixture& f : fixtures) {
    // The icon's mask and the last BMP row's padding are not needed.
    size_t needed = f.kind == 1 ? f.bytes.size() - 8 : f.bytes.size();
    if (f.kind == 0) needed -= (f.bytes == Bmp8(17)) ? 3 : 1;
    for (size_t length = 0; length <= f.bytes.size(); ++length) {
      dir.Write(f.name, f.bytes.substr(0, length));
      std::string path = dir.File(f.name);
      bool loaded = false;
      ImageBlock* image = nullptr;
      if (f.kind == 0) image = LoadBmp(path.c_str());
      if (f.kind == 1) image = LoadIcon(path.c_str());
      if (f.kind == 2) image = LoadPackImage(path.c_str(), "DOWN.BMP");
      if (f.kind == 3) loaded = LoadCursorFile(path.c_str()) == 0;
      if (f.kind != 3) loaded = image != nullptr;
      FreeImage(image);
      EXPECT_EQ(loaded, length >= needed) << f.name << " cut to " << length;
    }
  }
}

// The shipped pictures, as the build made them.
TEST_F(DamagedImagesTest, ShippedPicturesLoadWithTheirSizes) {
  std::string data = KESTRAN_DATA_DIR;
  ImageBlock* paper = LoadBmp((data + "/desktop.bmp").c_str());
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(ImageWidth(paper), 800);
  EXPECT_EQ(ImageHeight(paper), 600);
  FreeImage(paper);
  ImageBlock* icon = LoadIcon((data + "/kestran2.ico").c_str());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ImageWidth(icon), 32);
  EXPECT_EQ(ImageHeight(icon), 32);
  FreeImage(icon);
  for (const char* name : {"up.bmp", "down.bmp", "left.bmp", "right.bmp"}) {
    ImageBlock* arrow = LoadPackImage((data + "/kestran2.pak").c_str(), name);
    ASSERT_NE(arrow, nullptr) << name;
    EXPECT_EQ(ImageWidth(arrow), 14) << name;
    EXPECT_EQ(ImageHeight(arrow), 14) << name;
    EXPECT_EQ(Pixel(arrow, 0, 0), PackColor(255, 255, 255)) << name;  // on white
    FreeImage(arrow);
  }
  ASSERT_EQ(LoadCursorFile((data + "/kestran2.cur").c_str()), 0);
  ASSERT_GE(cursorShapeCount, 6);
  for (int i = 0; i < cursorShapeCount; ++i) {
    EXPECT_LE(ImageWidth(cursorShapes[i]->image), kMaxCursorSide) << i;
    EXPECT_LE(ImageHeight(cursorShapes[i]->image), kMaxCursorSide) << i;
    // The hot spot lies on the picture.
    EXPECT_GE(-cursorShapes[i]->xOffset, 0) << i;
    EXPECT_LT(-cursorShapes[i]->xOffset, ImageWidth(cursorShapes[i]->image)) << i;
    EXPECT_GE(-cursorShapes[i]->yOffset, 0) << i;
    EXPECT_LT(-cursorShapes[i]->yOffset, ImageHeight(cursorShapes[i]->image)) << i;
  }
  EXPECT_EQ(cursorShapes[0]->xOffset, 0);  // the arrow's hot spot is its tip
  EXPECT_EQ(cursorShapes[0]->yOffset, 0);
  EXPECT_EQ(Pixel(cursorShapes[0]->image, 0, 0), PackColor(0, 0, 0));
}

}  // namespace

namespace {

// Start-up loads the cursor file of the configuration; whatever the file holds,
// the run goes on.
TEST(ImagesE2e, StartUpGoesOnWhateverTheCursorFileHolds) {
  std::string shipped = ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/kestran2.cur");
  ASSERT_FALSE(shipped.empty());
  const std::string files[] = {shipped, "", Bytes("\xFF\x00\x00\x10\x10", 5),
                               Bytes("\x01\x00\x00\x40\x40", 5) + Bytes(300, 'x')};
  for (const std::string& cursor : files) {
    ScratchDir dir;
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    dir.Write("mouse.cur", cursor);
    dir.Write("kestran2.cfg",
              "LengFile english.lng\r\nLogFile run.log\r\nVisual NONE\r\nAreaInfo files.dat\r\n"
              "AreaTemp files.tmp\r\nTempPath tmp\r\nCursorFile mouse.cur\r\n");
    ProgramResult run = RunKestran(dir.path, {"COMPILE"});
    EXPECT_EQ(run.exitCode, 0) << cursor.size() << " bytes: " << run.output;
    EXPECT_TRUE(dir.Exists("kestran2.dat"));
  }
}

}  // namespace
