// Builds a font file from a glyph list (data/font/glyphs.txt): a height byte, then
// for codes 0-255 a width byte and height rows of (width - 1) / 8 + 1 bytes, the
// leftmost pixel in bit 7. Usage: make_font <glyphs.txt> <output.fnt>
// The output is written under a temporary name and renamed, so a failed run
// leaves no partial font behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a text list of glyphs drawn with "#" and "." into a packed bitmap font. The main loop
// reads a "code" header, points current at that glyph and collects the pixel rows that follow,
// while finish holds each completed glyph to one common height. Only when all 256 codes are
// present and the height fits a byte does AppendGlyph pack them in code order, so nothing is
// written for a faulty source.
struct Glyph {
  bool defined = false;
  int width = 0;
  std::vector<std::string> rows;
};

int Fail(const char* path, int line, const std::string& problem) {
  std::fprintf(stderr, "make_font: %s:%d: %s\n", path, line, problem.c_str());
  return 1;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A glyph of width 0 is its width byte alone. For the others, rows must already match the width
// and the font height, since neither is checked here and the row count is not stored per glyph.
void AppendGlyph(std::vector<unsigned char>* out, const Glyph& glyph) {
  out->push_back(static_cast<unsigned char>(glyph.width));
  if (glyph.width == 0) return;
  int rowBytes = (glyph.width - 1) / 8 + 1;
  for (const std::string& row : glyph.rows) {
    std::vector<unsigned char> bytes(rowBytes, 0);
    // Pixel 10, for example, goes to byte 1 as 0x80 >> 2 = 0x20; unused bits at the end of a row
    // stay 0.
    for (int k = 0; k < glyph.width; ++k)
      if (row[k] == '#') bytes[k / 8] |= static_cast<unsigned char>(0x80 >> (k % 8));
    out->insert(out->end(), bytes.begin(), bytes.end());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font <glyphs.txt> <output.fnt>\n");
    return 2;
  }
  const char* source = argv[1];
  FILE* in = std::fopen(source, "r");
  if (in == nullptr) return Fail(source, 0, "cannot be opened");
  // Never resized, so the pointer current stays valid while rows are added.
  std::vector<Glyph> glyphs(256);
  Glyph* current = nullptr;
  int height = -1, lineNumber = 0, headerLine = 0;
  char buffer[1024];
  // The first glyph that is not empty sets the height and later ones must match it. It runs at
  // each new header and once after the loop, for the last glyph.
  auto finish = [&]() -> bool {
    if (current == nullptr) return true;
    int rows = static_cast<int>(current->rows.size());
    if (current->width == 0 && rows == 0) return true;
    if (height == -1) height = rows;
    return rows == height;
  };
  while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
    ++lineNumber;
    std::string line = Trimmed(std::string(buffer, std::strcspn(buffer, "\n")));
    // A pixel row may also begin with "#", so such a line is a comment only if it holds some other
    // character: "##.." is a row, "# note" a comment.
    if (line.empty() || (line[0] == '#' && line.find_first_not_of("#.") != std::string::npos))
      continue;  // blank lines and comments
    unsigned code = 0, width = 0;
    if (line.rfind("code ", 0) == 0) {
      if (!finish()) return Fail(source, headerLine, "glyph rows differ from the font height");
      if (std::sscanf(line.c_str(), "code %x width %u", &code, &width) != 2 || code > 255 ||
          width > 255)
        return Fail(source, lineNumber, "expected \"code XX width W\" (code 00-FF, width 0-255)");
      if (glyphs[code].defined) return Fail(source, lineNumber, "code defined twice");
      current = &glyphs[code];
      current->defined = true;
      current->width = static_cast<int>(width);
      headerLine = lineNumber;
      continue;
    }
    if (current == nullptr) return Fail(source, lineNumber, "pixel row before the first code");
    if (static_cast<int>(line.size()) != current->width ||
        line.find_first_not_of("#.") != std::string::npos)
      return Fail(source, lineNumber, "a row must be exactly the glyph's width of \"#\" and \".\"");
    current->rows.push_back(line);
  }
  std::fclose(in);
  if (!finish()) return Fail(source, headerLine, "glyph rows differ from the font height");
  // The output stores no codes, a glyph's position is its code, so a gap would shift all that
  // follow.
  for (int code = 0; code < 256; ++code)
    if (!glyphs[code].defined)
      return Fail(source, lineNumber, "code " + std::to_string(code) + " is missing");
  // Also catches -1, left when all glyphs have width 0.
  if (height < 1 || height > 255) return Fail(source, lineNumber, "font height must be 1-255");

  std::vector<unsigned char> out;
  out.push_back(static_cast<unsigned char>(height));
  for (const Glyph& glyph : glyphs) AppendGlyph(&out, glyph);

  std::string temporary = std::string(argv[2]) + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Fail(argv[2], 0, "cannot be created");
  bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write.
  if (std::fclose(file) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::remove(temporary.c_str());
    return Fail(argv[2], 0, "cannot be written");
  }
  return 0;
}
