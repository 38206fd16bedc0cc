// CP866 <-> Unicode tables and the conversions to and from the host encoding.
#include "platform/codepage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// Unicode of the CP866 bytes 80-FF.
constexpr uint16_t kHighHalf[128] = {
    // 80-9F: capital letters A..YA
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
    0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0-AF: small letters a..p
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A,
    0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0-DF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580,
    // E0-EF: small letters r..ya
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A,
    0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // F0-FF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7,
    0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// The pictures the IBM-PC character set shows for 00-1F.
constexpr uint16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr uint16_t kDeleteGlyph = 0x2302;

// Text mapping: controls and ASCII as themselves, 80-FF from the table.
uint32_t TextUnicode(uint8_t c) { return c < 0x80 ? c : kHighHalf[c - 0x80]; }

// Reverse of kHighHalf by code point; every entry lies below U+2600.
constexpr uint32_t kReverseLimit = 0x2600;
struct ReverseTable {
  int16_t byte[kReverseLimit];
  constexpr ReverseTable() : byte() {
    for (uint32_t i = 0; i < kReverseLimit; ++i) byte[i] = -1;
    for (int i = 0; i < 128; ++i) byte[kHighHalf[i]] = static_cast<int16_t>(0x80 + i);
  }
};
constexpr ReverseTable kReverse;

// Strict inverse of TextUnicode, -1 when absent.
int TextByte(uint32_t codepoint) {
  if (codepoint < 0x80) return static_cast<int>(codepoint);
  return codepoint < kReverseLimit ? kReverse.byte[codepoint] : -1;
}

// Appends the UTF-8 form of codepoint; false when it does not fit (with the zero).
bool PutUtf8(uint32_t codepoint, char* out, int size, int* length) {
  char bytes[4];
  int count = EncodeUtf8(codepoint, bytes);
  if (*length + count >= size) return false;
  std::memcpy(out + *length, bytes, static_cast<size_t>(count));
  *length += count;
  return true;
}

// Decodes one UTF-8 character at text, of which available bytes may be read;
// returns its byte count, or 0 when the bytes there are not a valid
// (shortest-form) UTF-8 character.
int GetUtf8(const uint8_t* text, uint32_t* codepoint, int available = 4) {
  uint8_t lead = text[0];
  if (lead < 0x80) {
    *codepoint = lead;
    return 1;
  }
  int count;
  uint32_t value;
  uint32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    count = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  for (int i = 1; i < count; ++i) {
    if (i >= available || (text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codepoint = value;
  return count;
}

// UTF-8 -> CP866. With shown set, bad characters become "?" and the text is cut
// to fit; otherwise either gives -1.
int Utf8ToCp866(const char* text, char* out, int size, bool shown) {
  if (size <= 0) return -1;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(text);
  int length = 0;
  while (*in != 0) {
    uint32_t codepoint = 0;
    int count = GetUtf8(in, &codepoint);
    int byte = count > 0 ? TextByte(codepoint) : -1;
    if (byte < 0) {
      if (!shown) return -1;
      byte = '?';
    }
    if (length + 1 >= size) {
      if (!shown) return -1;
      break;
    }
    out[length++] = static_cast<char>(byte);
    in += count > 0 ? count : 1;
  }
  out[length] = 0;
  return length;
}

char overrideCodeset[64];
char localeCodeset[64];

// The codeset of the user's locale, found once; the C/POSIX locale means UTF-8.
const char* LocaleCodeset() {
  if (localeCodeset[0] != 0) return localeCodeset;
  const char* found = nullptr;
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) found = nl_langinfo_l(CODESET, locale);
  if (found == nullptr || found[0] == 0 || strcasecmp(found, "ANSI_X3.4-1968") == 0 ||
      strcasecmp(found, "ASCII") == 0 || strcasecmp(found, "US-ASCII") == 0) {
    found = "UTF-8";
  }
  std::strncpy(localeCodeset, found, sizeof localeCodeset - 1);
  if (locale != static_cast<locale_t>(0)) freelocale(locale);
  return localeCodeset;
}

bool IsUtf8Name(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// Converters for a codeset other than UTF-8, opened once for the codeset in use;
// used by one thread at a time (file names are converted on several).
std::mutex convertersLock;
iconv_t toHost = reinterpret_cast<iconv_t>(-1);
iconv_t fromHost = reinterpret_cast<iconv_t>(-1);
char openedCodeset[64];

void CloseConverters() {
  if (toHost != reinterpret_cast<iconv_t>(-1)) iconv_close(toHost);
  if (fromHost != reinterpret_cast<iconv_t>(-1)) iconv_close(fromHost);
  toHost = fromHost = reinterpret_cast<iconv_t>(-1);
  openedCodeset[0] = 0;
}

bool OpenConverters() {
  const char* codeset = HostCodeset();
  if (std::strcmp(openedCodeset, codeset) == 0 && toHost != reinterpret_cast<iconv_t>(-1)) {
    return true;
  }
  CloseConverters();
  toHost = iconv_open(codeset, "CP866");
  fromHost = iconv_open("CP866", codeset);
  if (toHost == reinterpret_cast<iconv_t>(-1) || fromHost == reinterpret_cast<iconv_t>(-1)) {
    CloseConverters();
    return false;
  }
  size_t length = strnlen(codeset, sizeof openedCodeset - 1);
  std::memcpy(openedCodeset, codeset, length);
  openedCodeset[length] = 0;
  return true;
}

// One iconv pass over a whole text. With shown set, an unconvertible byte
// becomes "?" and conversion goes on; the text is cut when out is full.
int ConvertWithIconv(iconv_t converter, const char* text, char* out, int size, bool shown) {
  if (size <= 0) return -1;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t inLeft = std::strlen(text);
  char* put = out;
  size_t outLeft = static_cast<size_t>(size - 1);
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &put, &outLeft) != static_cast<size_t>(-1)) break;
    if (!shown) return -1;
    if (errno == E2BIG || outLeft == 0) break;
    *put++ = '?';
    --outLeft;
    ++in;
    --inLeft;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  iconv(converter, nullptr, nullptr, &put, &outLeft);  // finish a shift state
  *put = 0;
  return static_cast<int>(put - out);
}

}  // namespace

int EncodeUtf8(uint32_t codepoint, char bytes[4]) {
  if (codepoint < 0x80) {
    bytes[0] = static_cast<char>(codepoint);
    return 1;
  }
  if (codepoint < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (codepoint >> 6));
    bytes[1] = static_cast<char>(0x80 | (codepoint & 0x3F));
    return 2;
  }
  if (codepoint < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (codepoint >> 12));
    bytes[1] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (codepoint & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | (codepoint >> 18));
  bytes[1] = static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (codepoint & 0x3F));
  return 4;
}

bool HostCodesetIsUtf8() { return IsUtf8Name(HostCodeset()); }

const char* HostCodeset() {
  return overrideCodeset[0] != 0 ? overrideCodeset : LocaleCodeset();
}

void SetHostCodeset(const char* codeset) {
  overrideCodeset[0] = 0;
  if (codeset != nullptr) std::strncpy(overrideCodeset, codeset, sizeof overrideCodeset - 1);
}

uint32_t Cp866ToUnicode(uint8_t c) {
  if (c < 0x20) return kLowGlyphs[c];
  if (c == 0x7F) return kDeleteGlyph;
  return TextUnicode(c);
}

int Cp866ToUtf8(const char* text, char* out, int size) {
  if (size <= 0) return -1;
  int length = 0;
  for (const uint8_t* in = reinterpret_cast<const uint8_t*>(text); *in != 0; ++in) {
    if (!PutUtf8(TextUnicode(*in), out, size, &length)) {
      out[0] = 0;
      return -1;
    }
  }
  out[length] = 0;
  return length;
}

int UnicodeToCp866(uint32_t codepoint) {
  int byte = TextByte(codepoint);
  if (byte >= 0) return byte;
  for (int i = 1; i < 32; ++i) {
    if (kLowGlyphs[i] == codepoint) return i;
  }
  return codepoint == kDeleteGlyph ? 0x7F : -1;
}

int Cp866ToHost(const char* text, char* out, int size) {
  if (HostCodesetIsUtf8()) return Cp866ToUtf8(text, out, size);
  std::lock_guard<std::mutex> hold(convertersLock);
  if (!OpenConverters()) return -1;
  return ConvertWithIconv(toHost, text, out, size, false);
}

int HostToCp866(const char* text, char* out, int size) {
  if (HostCodesetIsUtf8()) return Utf8ToCp866(text, out, size, false);
  std::lock_guard<std::mutex> hold(convertersLock);
  if (!OpenConverters()) return -1;
  return ConvertWithIconv(fromHost, text, out, size, false);
}

int HostToCp866Shown(const char* text, char* out, int size) {
  if (HostCodesetIsUtf8()) return Utf8ToCp866(text, out, size, true);
  std::lock_guard<std::mutex> hold(convertersLock);
  if (!OpenConverters()) {
    // Unknown codeset: show ASCII as it is and everything else as "?".
    int length = 0;
    for (; text[length] != 0 && length + 1 < size; ++length) {
      uint8_t c = static_cast<uint8_t>(text[length]);
      out[length] = c < 0x80 ? static_cast<char>(c) : '?';
    }
    if (size > 0) out[length] = 0;
    return size > 0 ? length : -1;
  }
  return ConvertWithIconv(fromHost, text, out, size, true);
}

bool IsMultibyteUtf8(const char* bytes, int length) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
  bool multibyte = false;
  for (int at = 0; at < length;) {
    uint32_t codepoint = 0;
    int count = GetUtf8(in + at, &codepoint, length - at);
    if (count == 0) return false;
    multibyte = multibyte || count > 1;
    at += count;
  }
  return multibyte;
}

int Utf8BytesToCp866(const char* bytes, int length, char* out) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
  int written = 0;
  for (int at = 0; at < length;) {
    uint32_t codepoint = 0;
    int count = GetUtf8(in + at, &codepoint, length - at);
    int byte = count > 0 ? UnicodeToCp866(codepoint) : -1;
    out[written++] = static_cast<char>(byte >= 0 ? byte : '?');
    at += count > 0 ? count : 1;
  }
  return written;
}
