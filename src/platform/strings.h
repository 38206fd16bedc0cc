// Byte, string and number helpers over zero-terminated CP866 texts.
// Every key, command word, macro name, area path and file name is compared
// through the case folding below; the area database is sorted by it.
#pragma once
#include <cstdint>

// The folding of every byte value, built once: sorting and hashing 100,000
// names fold millions of bytes, so the lookup is inline.
struct FoldCaseTable {
  uint8_t value[256];
  constexpr FoldCaseTable() : value() {
    for (int c = 0; c < 256; ++c) {
      int folded = c;
      if (c >= 0x61 && c <= 0x7A) folded = c - 0x20;        // Latin a-z
      else if (c >= 0xA0 && c <= 0xAF) folded = c - 0x20;   // Cyrillic a-p
      else if (c >= 0xE0 && c <= 0xEF) folded = c - 0x50;   // Cyrillic r-ya
      value[c] = static_cast<uint8_t>(folded);
    }
  }
};
inline constexpr FoldCaseTable kFoldCase;

// Folds one CP866 byte: Latin a-z and Cyrillic small letters to capitals.
// Yo (F0h/F1h) is deliberately left alone.
inline uint8_t FoldCase(uint8_t c) { return kFoldCase.value[c]; }

// All three return -1, 0 or 1 by the folded unsigned byte values.
int CompareNoCase(const char* a, const char* b);
// A hash of the folded bytes: the same for texts CompareNoCase finds equal.
uint32_t FoldedHash(const char* text);
int CompareNoCaseN(const char* a, const char* b, int n);
int CompareWithWildcard(const char* text, const char* pattern, uint8_t low, uint8_t high,
                        uint8_t wildcard);

int StringLength(const char* s);  // 0 for an absent (null) string
char* StringCopy(char* dst, const char* src);
char* StringAppend(char* dst, const char* src);
char* StringCopyN(char* dst, const char* src, int n);    // exactly n bytes, then a zero
char* StringAppendN(char* dst, const char* src, int n);  // exactly n bytes, then a zero

int32_t ParseDecimal(const char* s);
int CountLeadingDigits(const char* s);
char* FormatDecimal(char* buffer, int32_t value);
// Control characters (00h-1Fh and 7Fh) are what a terminal obeys instead of
// showing; a name or a program's output may hold any of them. These put "?"
// in their place: in length bytes of text, or in a copy of text (cut to size).
constexpr char kControlStandIn = '?';
void ReplaceControls(char* text, uint32_t length);
char* CopyWithStandIns(char* out, const char* text, int size);
int DecimalDigits(int32_t value);

void FillMemory(void* dst, uint32_t value, int count, int unit);  // unit 1, 2 or 4 bytes
void FillMemory8(void* dst, uint8_t value, int count);
void FillMemory16(void* dst, uint16_t value, int count);
void FillMemory32(void* dst, uint32_t value, int count);
void CopyMemory(void* dst, const void* src, int count, int unit);  // ascending addresses
void CopyMemory8(void* dst, const void* src, int count);
void CopyMemory16(void* dst, const void* src, int count);
void CopyMemory32(void* dst, const void* src, int count);
