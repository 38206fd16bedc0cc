// Builds the shipped picture files from text-art sources (data/pictures/*.txt):
//   make_pictures cursor <source> <output>   the cursor file (shapes with offsets)
//   make_pictures pack   <source> <output>   the image pack (named RGB images)
//   make_pictures icon   <source> <output>   a 16-colour icon file
//   make_pictures paper  <source> <output>   a 24-bit BMP wallpaper: a vertical
//                                             gradient with a tile blended over it
// Source lines (";" starts a comment line):
//   colour C R G B [A|clear]  the colour of character C; A is the tile's opacity
//                             (0-255, paper only), "clear" marks the icon's mask
//   picture NAME [X Y]        starts a picture; its rows follow, top row first,
//                             one character per pixel, up to the next blank line;
//                             X and Y are a cursor shape's offsets from the hot spot
//   size W H, top R G B, bottom R G B    the wallpaper's size and gradient
// The output is written under a temporary name and renamed, so a failed run
// leaves no partial file behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Colour {
  bool defined = false;
  int red = 0, green = 0, blue = 0;
  int alpha = 255;
  bool clear = false;
  int index = 0;  // order of definition: the icon's palette index
};

struct Picture {
  std::string name;
  int xOffset = 0, yOffset = 0;
  int line = 0;
  std::vector<std::string> rows;
  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int Height() const { return static_cast<int>(rows.size()); }
};

struct Source {
  const char* path = "";
  Colour colours[256];
  int colourCount = 0;
  std::vector<Picture> pictures;
  int width = 0, height = 0;
  int top[3] = {0, 0, 0}, bottom[3] = {0, 0, 0};
};

using Bytes = std::vector<unsigned char>;

bool Fail(const char* path, int line, const std::string& problem) {
  std::fprintf(stderr, "make_pictures: %s:%d: %s\n", path, line, problem.c_str());
  return false;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\n'))
    text.pop_back();
  return text;
}

bool InByteRange(const int* values, int count) {
  for (int i = 0; i < count; ++i)
    if (values[i] < 0 || values[i] > 255) return false;
  return true;
}

bool ParseColour(Source* source, const std::string& line, int number) {
  char c = 0;
  int v[4] = {0, 0, 0, 255};
  char extra[16] = "";
  int fields = std::sscanf(line.c_str(), "colour %c %d %d %d %15s", &c, &v[0], &v[1], &v[2], extra);
  if (fields < 4 || !InByteRange(v, 3))
    return Fail(source->path, number, "expected \"colour C R G B [A|clear]\" with values 0-255");
  Colour& colour = source->colours[static_cast<unsigned char>(c)];
  if (colour.defined) return Fail(source->path, number, "colour defined twice");
  if (fields == 5 && std::strcmp(extra, "clear") == 0) {
    colour.clear = true;
  } else if (fields == 5) {
    v[3] = std::atoi(extra);
    if (!InByteRange(v + 3, 1)) return Fail(source->path, number, "opacity must be 0-255");
  }
  colour = {true, v[0], v[1], v[2], v[3], colour.clear, source->colourCount++};
  return true;
}

bool ParseSetting(Source* source, const std::string& line, int number) {
  if (line.rfind("size ", 0) == 0) {
    if (std::sscanf(line.c_str(), "size %d %d", &source->width, &source->height) != 2 ||
        source->width < 1 || source->height < 1 || source->width > 8192 || source->height > 8192)
      return Fail(source->path, number, "expected \"size W H\" (1-8192)");
    return true;
  }
  int* target = line.rfind("top ", 0) == 0 ? source->top : source->bottom;
  const char* format = target == source->top ? "top %d %d %d" : "bottom %d %d %d";
  if (std::sscanf(line.c_str(), format, &target[0], &target[1], &target[2]) != 3 ||
      !InByteRange(target, 3))
    return Fail(source->path, number, "expected a keyword and R G B (0-255)");
  return true;
}

bool ParsePictureLine(Source* source, const std::string& line, int number) {
  Picture picture;
  char name[64] = "";
  int fields = std::sscanf(line.c_str(), "picture %63s %d %d", name, &picture.xOffset,
                           &picture.yOffset);
  if (fields != 1 && fields != 3)
    return Fail(source->path, number, "expected \"picture NAME [X Y]\"");
  picture.name = name;
  picture.line = number;
  source->pictures.push_back(picture);
  return true;
}

bool AddRow(Source* source, const std::string& line, int number) {
  Picture& picture = source->pictures.back();
  if (!picture.rows.empty() && static_cast<int>(line.size()) != picture.Width())
    return Fail(source->path, number, "rows of a picture must be equally long");
  for (char c : line)
    if (!source->colours[static_cast<unsigned char>(c)].defined)
      return Fail(source->path, number, std::string("character '") + c + "' has no colour");
  picture.rows.push_back(line);
  return true;
}

bool ReadSource(const char* path, Source* source) {
  source->path = path;
  FILE* in = std::fopen(path, "r");
  if (in == nullptr) return Fail(path, 0, "cannot be opened");
  char buffer[4096];
  int number = 0;
  bool inPicture = false, ok = true;
  while (ok && std::fgets(buffer, sizeof buffer, in) != nullptr) {
    ++number;
    std::string line = Trimmed(buffer);
    if (!line.empty() && line[0] == ';') continue;
    if (line.empty()) {
      inPicture = false;
    } else if (inPicture) {
      ok = AddRow(source, line, number);
    } else if (line.rfind("colour ", 0) == 0) {
      ok = ParseColour(source, line, number);
    } else if (line.rfind("picture ", 0) == 0) {
      ok = ParsePictureLine(source, line, number);
      inPicture = true;
    } else if (line.rfind("size ", 0) == 0 || line.rfind("top ", 0) == 0 ||
               line.rfind("bottom ", 0) == 0) {
      ok = ParseSetting(source, line, number);
    } else {
      ok = Fail(path, number, "unknown line");
    }
  }
  std::fclose(in);
  if (!ok) return false;
  for (const Picture& picture : source->pictures)
    if (picture.rows.empty()) return Fail(path, picture.line, "picture without rows");
  return true;
}

void PutBig16(Bytes* out, int value) {
  out->push_back(static_cast<unsigned char>(value >> 8));
  out->push_back(static_cast<unsigned char>(value));
}

void PutBig32(Bytes* out, uint32_t value) {
  PutBig16(out, static_cast<int>(value >> 16));
  PutBig16(out, static_cast<int>(value & 0xFFFF));
}

void PutLittle16(Bytes* out, int value) {
  out->push_back(static_cast<unsigned char>(value));
  out->push_back(static_cast<unsigned char>(value >> 8));
}

void PutLittle32(Bytes* out, uint32_t value) {
  PutLittle16(out, static_cast<int>(value & 0xFFFF));
  PutLittle16(out, static_cast<int>(value >> 16));
}

void PutRgbRows(Bytes* out, const Source& source, const Picture& picture) {
  for (const std::string& row : picture.rows)
    for (char c : row) {
      const Colour& colour = source.colours[static_cast<unsigned char>(c)];
      out->push_back(static_cast<unsigned char>(colour.red));
      out->push_back(static_cast<unsigned char>(colour.green));
      out->push_back(static_cast<unsigned char>(colour.blue));
    }
}

// Count, then per shape: x and y offset (signed bytes), width, height, RGB rows.
bool MakeCursor(const Source& source, Bytes* out) {
  if (source.pictures.empty() || source.pictures.size() > 255)
    return Fail(source.path, 0, "a cursor file holds 1-255 shapes");
  out->push_back(static_cast<unsigned char>(source.pictures.size()));
  for (const Picture& shape : source.pictures) {
    if (shape.Width() > 16 || shape.Height() > 16)
      return Fail(source.path, shape.line, "a cursor shape is at most 16 x 16");
    if (shape.xOffset < -128 || shape.xOffset > 127 || shape.yOffset < -128 || shape.yOffset > 127)
      return Fail(source.path, shape.line, "offsets must be -128..127");
    out->push_back(static_cast<unsigned char>(static_cast<signed char>(shape.xOffset)));
    out->push_back(static_cast<unsigned char>(static_cast<signed char>(shape.yOffset)));
    out->push_back(static_cast<unsigned char>(shape.Width()));
    out->push_back(static_cast<unsigned char>(shape.Height()));
    PutRgbRows(out, source, shape);
  }
  return true;
}

// Count, the directory (12-byte name, offset from the directory's end), then per
// image its width, height and RGB rows; all numbers most significant byte first.
bool MakePack(const Source& source, Bytes* out) {
  if (source.pictures.empty() || source.pictures.size() > 65535)
    return Fail(source.path, 0, "a pack holds 1-65535 images");
  PutBig16(out, static_cast<int>(source.pictures.size()));
  uint32_t offset = 0;
  for (const Picture& image : source.pictures) {
    if (image.name.size() > 12) return Fail(source.path, image.line, "names are at most 12 bytes");
    if (image.Width() > 65535 || image.Height() > 65535)
      return Fail(source.path, image.line, "image too large");
    std::string name = image.name;
    name.resize(12, '\0');
    out->insert(out->end(), name.begin(), name.end());
    PutBig32(out, offset);
    offset += 4 + static_cast<uint32_t>(image.Width()) * image.Height() * 3;
  }
  for (const Picture& image : source.pictures) {
    PutBig16(out, image.Width());
    PutBig16(out, image.Height());
    PutRgbRows(out, source, image);
  }
  return true;
}

uint32_t PaddedRow(int bits) { return static_cast<uint32_t>((bits + 31) / 32 * 4); }

// One-entry directory, 40-byte bitmap header, 16-entry palette, 4-bit rows
// bottom-up, then the transparency mask (bit set: transparent).
bool MakeIcon(const Source& source, Bytes* out) {
  if (source.pictures.size() != 1) return Fail(source.path, 0, "an icon holds one picture");
  if (source.colourCount > 16) return Fail(source.path, 0, "an icon has at most 16 colours");
  const Picture& picture = source.pictures[0];
  int width = picture.Width(), height = picture.Height();
  if (width > 255 || height > 255 || width % 8 != 0)
    return Fail(source.path, picture.line, "icon width must be a multiple of 8, sides up to 255");
  uint32_t pixelRow = PaddedRow(width * 4), maskRow = PaddedRow(width);
  uint32_t imageBytes = 40 + 64 + (pixelRow + maskRow) * height;
  PutLittle16(out, 0);  // reserved
  PutLittle16(out, 1);  // type: icon
  PutLittle16(out, 1);  // one image
  out->push_back(static_cast<unsigned char>(width));
  out->push_back(static_cast<unsigned char>(height));
  out->push_back(16);  // colours
  out->push_back(0);
  PutLittle16(out, 1);  // planes
  PutLittle16(out, 4);  // bits per pixel
  PutLittle32(out, imageBytes);
  PutLittle32(out, 22);  // the image follows the directory
  PutLittle32(out, 40);
  PutLittle32(out, static_cast<uint32_t>(width));
  PutLittle32(out, static_cast<uint32_t>(height * 2));  // the pixels and the mask
  PutLittle16(out, 1);
  PutLittle16(out, 4);
  PutLittle32(out, 0);  // no compression
  PutLittle32(out, (pixelRow + maskRow) * height);
  for (int i = 0; i < 4; ++i) PutLittle32(out, 0);
  Bytes palette(64, 0);
  for (const Colour& colour : source.colours)
    if (colour.defined) {
      palette[colour.index * 4] = static_cast<unsigned char>(colour.blue);
      palette[colour.index * 4 + 1] = static_cast<unsigned char>(colour.green);
      palette[colour.index * 4 + 2] = static_cast<unsigned char>(colour.red);
    }
  out->insert(out->end(), palette.begin(), palette.end());
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(pixelRow, 0);
    for (int x = 0; x < width; ++x) {
      int index = source.colours[static_cast<unsigned char>(picture.rows[y][x])].index;
      row[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? index << 4 : index);
    }
    out->insert(out->end(), row.begin(), row.end());
  }
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < width; ++x)
      if (source.colours[static_cast<unsigned char>(picture.rows[y][x])].clear)
        row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    out->insert(out->end(), row.begin(), row.end());
  }
  return true;
}

// The gradient from top to bottom with the tile blended over it by each
// character's opacity, and a small ordered dither so that the 16-bit screen shows
// no hard bands.
int PaperChannel(const Source& source, const Picture& tile, int x, int y, int channel) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  double t = source.height > 1 ? static_cast<double>(y) / (source.height - 1) : 0.0;
  double base = source.top[channel] + (source.bottom[channel] - source.top[channel]) * t;
  char c = tile.rows[y % tile.Height()][x % tile.Width()];
  const Colour& ink = source.colours[static_cast<unsigned char>(c)];
  int inkValue = channel == 0 ? ink.red : channel == 1 ? ink.green : ink.blue;
  double value = base + (inkValue - base) * ink.alpha / 255.0;
  value += (bayer[y % 4][x % 4] - 7.5) * 0.5;
  int result = static_cast<int>(value + 0.5);
  return result < 0 ? 0 : result > 255 ? 255 : result;
}

bool MakePaper(const Source& source, Bytes* out) {
  if (source.width == 0 || source.pictures.size() != 1)
    return Fail(source.path, 0, "a wallpaper needs a size line and one tile picture");
  const Picture& tile = source.pictures[0];
  uint32_t rowBytes = PaddedRow(source.width * 24);
  uint32_t dataBytes = rowBytes * source.height;
  out->push_back('B');
  out->push_back('M');
  PutLittle32(out, 54 + dataBytes);
  PutLittle32(out, 0);
  PutLittle32(out, 54);  // pixel data offset
  PutLittle32(out, 40);
  PutLittle32(out, static_cast<uint32_t>(source.width));
  PutLittle32(out, static_cast<uint32_t>(source.height));  // bottom row first
  PutLittle16(out, 1);
  PutLittle16(out, 24);
  PutLittle32(out, 0);
  PutLittle32(out, dataBytes);
  PutLittle32(out, 2835);  // 72 dpi
  PutLittle32(out, 2835);
  PutLittle32(out, 0);
  PutLittle32(out, 0);
  for (int y = source.height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < source.width; ++x)
      for (int channel = 0; channel < 3; ++channel)
        row[x * 3 + 2 - channel] = static_cast<unsigned char>(PaperChannel(source, tile, x, y, channel));
    out->insert(out->end(), row.begin(), row.end());
  }
  return true;
}

bool WriteOutput(const char* path, const Bytes& bytes) {
  std::string temporary = std::string(path) + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Fail(path, 0, "cannot be created");
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return Fail(path, 0, "cannot be written");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_pictures cursor|pack|icon|paper <source.txt> <output>\n");
    return 2;
  }
  std::string kind = argv[1];
  static Source source;
  if (!ReadSource(argv[2], &source)) return 1;
  Bytes out;
  bool made = false;
  if (kind == "cursor") {
    made = MakeCursor(source, &out);
  } else if (kind == "pack") {
    made = MakePack(source, &out);
  } else if (kind == "icon") {
    made = MakeIcon(source, &out);
  } else if (kind == "paper") {
    made = MakePaper(source, &out);
  } else {
    std::fprintf(stderr, "make_pictures: unknown kind \"%s\"\n", argv[1]);
    return 2;
  }
  return made && WriteOutput(argv[3], out) ? 0 : 1;
}
