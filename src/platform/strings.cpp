// Byte, string and number helpers over zero-terminated CP866 texts.
#include "platform/strings.h"

#include <cstring>

namespace {

inline uint8_t Fold(char c) { return kFoldCase.value[static_cast<uint8_t>(c)]; }

}  // namespace

// Both texts must be non-null. Only the terminator folds to zero, so a text that ends first ranks
// lower: "ab" against "ABC" reaches 0 against "C" and gives -1.
int CompareNoCase(const char* a, const char* b) {
  for (int i = 0;; ++i) {
    uint8_t x = Fold(a[i]);
    uint8_t y = Fold(b[i]);
    if (x < y) return -1;
    if (x > y) return 1;
    if (x == 0) return 0;
  }
}

// FNV-1a over the folded bytes; the unsigned product wraps modulo 2^32. Folding here must stay the
// same as in CompareNoCase, or equal names would hash apart.
uint32_t FoldedHash(const char* text) {
  uint32_t hash = 2166136261u;
  for (const char* p = text; *p; ++p) hash = (hash ^ Fold(*p)) * 16777619u;
  return hash;
}

// A zero byte does not end the comparison, so equal texts shorter than n are read past their
// terminators. With n zero or less the result is 0.
int CompareNoCaseN(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    uint8_t x = Fold(a[i]);
    uint8_t y = Fold(b[i]);
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

int CompareWithWildcard(const char* text, const char* pattern, uint8_t low, uint8_t high,
                        uint8_t wildcard) {
  for (int i = 0;; ++i) {
    uint8_t x = Fold(text[i]);
    uint8_t y = Fold(pattern[i]);
    // The range is tested on the folded text byte, and the wildcard against the folded pattern
    // byte, so a small letter can't serve as wildcard. With "?" for "0" to "9", "A7" equals "A?",
    // while "AB" falls through to the plain comparison and gives 1. low must be above 0, or the
    // text's terminator would match and the loop would run on.
    if (y == wildcard && x >= low && x <= high) continue;
    if (x < y) return -1;
    if (x > y) return 1;
    if (x == 0) return 0;
  }
}

int StringLength(const char* s) {
  if (s == nullptr) return 0;
  return static_cast<int>(std::strlen(s));
}

char* StringCopy(char* dst, const char* src) {
  int length = StringLength(src);
  // The extra byte carries the terminator; memmove allows the texts to overlap.
  std::memmove(dst, src ? src : "", static_cast<size_t>(length) + 1);
  return dst;
}

char* StringAppend(char* dst, const char* src) {
  StringCopy(dst + StringLength(dst), src);
  return dst;
}

// dst needs n + 1 bytes, and src n readable ones, since a zero in src does not stop the copy.
char* StringCopyN(char* dst, const char* src, int n) {
  if (n < 0) n = 0;
  std::memmove(dst, src, static_cast<size_t>(n));
  dst[n] = 0;
  return dst;
}

char* StringAppendN(char* dst, const char* src, int n) {
  StringCopyN(dst + StringLength(dst), src, n);
  return dst;
}

// Stops at the first non-digit: "12AB" gives 12, and a lone "-" gives 0.
int32_t ParseDecimal(const char* s) {
  if (s == nullptr) return 0;
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  // Unsigned arithmetic: an over-long number wraps instead of overflowing.
  uint32_t value = 0;
  while (*s >= '0' && *s <= '9') {
    value = value * 10u + static_cast<uint32_t>(*s - '0');
    ++s;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int CountLeadingDigits(const char* s) {
  if (s == nullptr) return 0;
  int count = 0;
  while (s[count] >= '0' && s[count] <= '9') ++count;
  return count;
}

int DecimalDigits(int32_t value) {
  // Widened first, because the lowest int32_t has no positive counterpart in 32 bits.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

// Fills the digits from the right: for -47, "7" goes to index 2, "4" to index 1 and the zero to
// index 3. The longest value takes 12 bytes with sign and terminator.
char* FormatDecimal(char* buffer, int32_t value) {
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  int start = value < 0 ? 1 : 0;
  int digits = DecimalDigits(value);
  if (value < 0) buffer[0] = '-';
  for (int i = start + digits - 1; i >= start; --i) {
    buffer[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  buffer[start + digits] = 0;
  return buffer;
}

void FillMemory8(void* dst, uint8_t value, int count) {
  if (count > 0) std::memset(dst, value, static_cast<size_t>(count));
}

// count is in units, not bytes; memcpy lets dst be unaligned.
void FillMemory16(void* dst, uint16_t value, int count) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  for (int i = 0; i < count; ++i) std::memcpy(out + i * 2, &value, 2);
}

void FillMemory32(void* dst, uint32_t value, int count) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  for (int i = 0; i < count; ++i) std::memcpy(out + i * 4, &value, 4);
}

void FillMemory(void* dst, uint32_t value, int count, int unit) {
  if (unit == 1) FillMemory8(dst, static_cast<uint8_t>(value), count);
  else if (unit == 2) FillMemory16(dst, static_cast<uint16_t>(value), count);
  else if (unit == 4) FillMemory32(dst, value, count);
}

void CopyMemory(void* dst, const void* src, int count, int unit) {
  if (count <= 0 || (unit != 1 && unit != 2 && unit != 4)) return;
  uint8_t* out = static_cast<uint8_t*>(dst);
  const uint8_t* in = static_cast<const uint8_t*>(src);
  size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(unit);
  // Ascending order: when the target starts inside the source above it, each
  // unit is read after the earlier ones were written, as the old copy did.
  if (out <= in || out >= in + bytes) {
    std::memmove(out, in, bytes);
    return;
  }
  // Copying three single bytes of "ABCD" one place up gives "AAAA", where memmove would give
  // "AABC".
  for (size_t i = 0; i < bytes; i += static_cast<size_t>(unit)) {
    uint8_t piece[4];
    std::memcpy(piece, in + i, static_cast<size_t>(unit));
    std::memcpy(out + i, piece, static_cast<size_t>(unit));
  }
}

void CopyMemory8(void* dst, const void* src, int count) { CopyMemory(dst, src, count, 1); }
void CopyMemory16(void* dst, const void* src, int count) { CopyMemory(dst, src, count, 2); }
void CopyMemory32(void* dst, const void* src, int count) { CopyMemory(dst, src, count, 4); }

void ReplaceControls(char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    // Without the cast, a signed char would make bytes from 80h up negative, and Cyrillic letters
    // would be replaced too.
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x20 || c == 0x7F) text[i] = kControlStandIn;
  }
}

char* CopyWithStandIns(char* out, const char* text, int size) {
  int length = 0;
  for (; text[length] != 0 && length + 1 < size; ++length) out[length] = text[length];
  if (size > 0) out[length] = 0;
  ReplaceControls(out, static_cast<uint32_t>(length));
  return out;
}
