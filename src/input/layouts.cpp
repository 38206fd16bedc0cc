// Layouts 0 and 3: US lower and upper; 1 and 4: Russian ЙЦУКЕН lower and upper in
// CP866; 2 and 5: pseudo-graphics B0h..DFh. Each table holds the 49 character keys:
// the digit row 02h-0Dh, the top row 10h-1Bh, the home row 1Eh-28h with the key left
// of 1 (29h), backslash 2Bh, the bottom row 2Ch-35h, space 39h and the 102nd key 56h.
#include "input/layouts.h"

namespace {

using Table = std::array<uint8_t, 256>;

// Characters of a run of consecutive scan codes, from a text of single bytes.
constexpr void PutRun(Table& table, int firstCode, const char* characters) {
  for (int i = 0; characters[i]; ++i) table[firstCode + i] = static_cast<uint8_t>(characters[i]);
}

// CP866 Cyrillic letter by its place in the alphabet (а = 0 … я = 31, without ё).
constexpr uint8_t Lower(int letter) { return static_cast<uint8_t>(letter < 16 ? 0xA0 + letter : 0xE0 + letter - 16); }
constexpr uint8_t Upper(int letter) { return static_cast<uint8_t>(0x80 + letter); }

// The Russian letters of the letter keys: top row й ц у к е н г ш щ з х ъ,
// home row ф ы в а п р о л д ж э, bottom row я ч с м и т ь б ю.
constexpr int kTopLetters[12] = {9, 22, 19, 10, 5, 13, 3, 24, 25, 7, 21, 26};
constexpr int kHomeLetters[11] = {20, 27, 2, 0, 15, 16, 14, 11, 4, 6, 29};
constexpr int kBottomLetters[9] = {31, 23, 17, 12, 8, 18, 28, 1, 30};

constexpr Table UsLower() {
  Table t{};
  PutRun(t, 0x02, "1234567890-=");
  PutRun(t, 0x10, "qwertyuiop[]");
  PutRun(t, 0x1E, "asdfghjkl;'`");
  PutRun(t, 0x2B, "\\zxcvbnm,./");
  t[0x39] = ' ';
  t[0x56] = '\\';
  return t;
}

constexpr Table UsUpper() {
  Table t{};
  PutRun(t, 0x02, "!@#$%^&*()_+");
  PutRun(t, 0x10, "QWERTYUIOP{}");
  PutRun(t, 0x1E, "ASDFGHJKL:\"~");
  PutRun(t, 0x2B, "|ZXCVBNM<>?");
  t[0x39] = ' ';
  t[0x56] = '|';
  return t;
}

constexpr Table Russian(bool upper) {
  Table t = upper ? UsUpper() : UsLower();
  auto letter = [upper](int n) { return upper ? Upper(n) : Lower(n); };
  for (int i = 0; i < 12; ++i) t[0x10 + i] = letter(kTopLetters[i]);
  for (int i = 0; i < 11; ++i) t[0x1E + i] = letter(kHomeLetters[i]);
  for (int i = 0; i < 9; ++i) t[0x2C + i] = letter(kBottomLetters[i]);
  t[0x29] = upper ? 0xF0 : 0xF1;  // Ё ё
  t[0x35] = upper ? ',' : '.';
  if (upper) t[0x2B] = '|';  // backslash and the 102nd key as layout 3 has them
  return t;
}

// Character keys row by row from 1 to / give B1h … DDh; the key left of 1 B0h,
// backslash DFh, the 102nd key DEh.
constexpr Table PseudoGraphics() {
  Table t{};
  uint8_t next = 0xB1;
  for (int code = 0x02; code <= 0x0D; ++code) t[code] = next++;
  for (int code = 0x10; code <= 0x1B; ++code) t[code] = next++;
  for (int code = 0x1E; code <= 0x28; ++code) t[code] = next++;
  for (int code = 0x2C; code <= 0x35; ++code) t[code] = next++;
  t[0x29] = 0xB0;
  t[0x2B] = 0xDF;
  t[0x56] = 0xDE;
  t[0x39] = ' ';
  return t;
}

}  // namespace

constexpr std::array<Table, kLayoutCount> LayoutTables = {UsLower(),  Russian(false), PseudoGraphics(),
                                                      UsUpper(), Russian(true),  PseudoGraphics()};
