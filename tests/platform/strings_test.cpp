/*
 * Checks the string, number and memory helpers against tables and small buffers with exact
 * expected results. Comparisons must return exactly -1, 0 or 1, ordering bytes as unsigned values
 * after case folding, which also covers the Cyrillic letters of a DOS code page. The buffer tests
 * run their calls in sequence on one buffer, so later checks depend on what earlier calls left
 * there. Copies are expected to run in ascending order even when the ranges overlap.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

TEST(StringsTest, CompareNoCaseTable) {
  const CompareCase cases[] = {
      {"Pack", "PACK", 0},
      {"Pack", "pack", 0},
      {"Pack", "Packer", -1},
      {"Packer", "pack", 1},
      {"\xA0", "\x80", 0},           // Cyrillic a / A
      {"\xAF", "\x8F", 0},           // p / P
      {"\xE0", "\x90", 0},           // r / R
      {"\xE0", "\xA0", 1},           // r after a
      {"\xE0", "\x80", 1},
      {"\xEF", "\x9F", 0},           // ya / YA
      {"\xF0", "\xF1", -1},          // Yo is not folded
      {"", "", 0},
      {"", "a", -1},
      {"\x7F", "\x80", -1},          // unsigned order
      {"a_b", "A_B", 0},
      {"[", "a", 1},                 // "a" folds to "A" (41h) below "[" (5Bh)
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, so each row tests both directions.
    EXPECT_EQ(CompareNoCase(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(StringsTest, FoldCaseRanges) {
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 0x61 && c <= 0x7A) expected = c - 0x20;
    if (c >= 0xA0 && c <= 0xAF) expected = c - 0x20;
    // The lower-case Cyrillic letters lie in two blocks with different distances to their
    // capitals: A0h folds to 80h, but E0h folds to 90h. The bytes between the blocks, B0h to DFh,
    // stay as they are.
    if (c >= 0xE0 && c <= 0xEF) expected = c - 0x50;
    EXPECT_EQ(FoldCase(static_cast<uint8_t>(c)), expected) << c;
  }
}

TEST(StringsTest, CompareNoCaseNIgnoresTerminator) {
  EXPECT_EQ(CompareNoCaseN("ENTERX", "enter", 5), 0);
  // The sixth byte compares "X" with the terminating zero, so the longer text is greater.
  EXPECT_EQ(CompareNoCaseN("ENTERX", "enter", 6), 1);
  EXPECT_EQ(CompareNoCaseN("abc", "abd", 0), 0);
  EXPECT_EQ(CompareNoCaseN("abc", "ABD", 3), -1);
  // Does not stop at a zero: bytes after it still count.
  const char left[4] = {'a', 0, 'b', 0};
  const char right[4] = {'A', 0, 'c', 0};
  EXPECT_EQ(CompareNoCaseN(left, right, 3), -1);
}

TEST(StringsTest, CompareWithWildcardTable) {
  const CompareCase cases[] = {
      {"R01", "R??", 0},
      {"r99", "R??", 0},
      {"RAR", "R??", 1},     // "A" is above "?"
      {"R0", "R??", -1},     // the text ends early
      {"R012", "R??", 1},
      {"R!1", "R??", -1},    // "!" is not a digit and below "?"
  };
  for (const CompareCase& c : cases) {
    // A "?" in the pattern matches a character from "0" to "9"; anything else is compared with the
    // "?" itself by its code.
    EXPECT_EQ(CompareWithWildcard(c.a, c.b, '0', '9', '?'), c.expected) << c.a;
  }
}

TEST(StringsTest, StringOperations) {
  EXPECT_EQ(StringLength(nullptr), 0);
  EXPECT_EQ(StringLength(""), 0);
  EXPECT_EQ(StringLength("abc"), 3);

  char buffer[32];
  StringCopy(buffer, "one");
  // The append and copy functions return the destination, so the result can be checked directly.
  EXPECT_STREQ(StringAppend(buffer, "two"), "onetwo");
  EXPECT_STREQ(StringCopyN(buffer, "abcdef", 3), "abc");
  EXPECT_STREQ(StringAppendN(buffer, "XYZW", 2), "abcXY");
  // StringCopyN copies exactly n bytes, zeros included.
  const char withZero[5] = {'a', 0, 'b', 'c', 0};
  StringCopyN(buffer, withZero, 4);
  // The buffer held "abcXY" before, so the zero in the fifth byte shows that a terminator is
  // written after the n copied bytes.
  EXPECT_EQ(std::memcmp(buffer, "a\0bc\0", 5), 0);
}

TEST(StringsTest, ParseDecimalTable) {
  struct Case {
    const char* text;
    int32_t value;
    int digits;
  };
  const Case cases[] = {
      {"-12ab", -12, 0}, {"ab", 0, 0},          {"123S", 123, 3},
      {"", 0, 0},        {"-", 0, 0},           {"007", 7, 3},
      {"2147483647", 2147483647, 10},           {"-2147483648", INT32_MIN, 0},
      {"12 34", 12, 2},
  };
  for (const Case& c : cases) {
    // ParseDecimal accepts a leading minus, but CountLeadingDigits does not count past one, hence
    // 0 digits for "-12ab".
    EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(CountLeadingDigits(c.text), c.digits) << c.text;
  }
  // Overflow wraps modulo 2^32: 99999999999 becomes 1215752191.
  EXPECT_EQ(ParseDecimal("99999999999"), static_cast<int32_t>(99999999999LL & 0xFFFFFFFF));
}

TEST(StringsTest, FormatDecimalTable) {
  struct Case {
    int32_t value;
    const char* text;
    int digits;
  };
  const Case cases[] = {
      {0, "0", 1},         {305, "305", 3},          {-45, "-45", 2},
      {9, "9", 1},         {10, "10", 2},            {2147483647, "2147483647", 10},
      {INT32_MIN, "-2147483648", 10},
  };
  for (const Case& c : cases) {
    // The longest result, "-2147483648", takes 12 bytes with its terminator.
    char buffer[16];
    EXPECT_STREQ(FormatDecimal(buffer, c.value), c.text);
    // The sign is not counted, so -45 has 2 digits.
    EXPECT_EQ(DecimalDigits(c.value), c.digits) << c.value;
  }
}

TEST(StringsTest, FillMemoryWidths) {
  uint8_t bytes[12];
  std::memset(bytes, 0xEE, sizeof bytes);
  FillMemory(bytes, 0x41, 3, 1);
  EXPECT_EQ(std::memcmp(bytes, "AAA\xEE", 4), 0);

  uint16_t words[3] = {0, 0, 0};
  // The last two arguments are the element count and the width in bytes. At width 2 only the low
  // half of the value is stored, 5678h, and the third word stays untouched.
  FillMemory(words, 0x12345678u, 2, 2);
  EXPECT_EQ(words[0], 0x5678);
  EXPECT_EQ(words[1], 0x5678);
  EXPECT_EQ(words[2], 0);

  uint32_t longs[3] = {0, 0, 0};
  FillMemory32(longs, 0xDEADBEEFu, 3);
  EXPECT_EQ(longs[2], 0xDEADBEEFu);
  FillMemory8(bytes, 0, 0);  // count 0 writes nothing
  EXPECT_EQ(bytes[0], 'A');
}

TEST(StringsTest, CopyMemoryAscending) {
  char text[] = "abcdefgh";
  // Six bytes move down by two, and the old tail "gh" remains behind them.
  CopyMemory(text, text + 2, 6, 1);  // overlapping copy to a lower address
  EXPECT_STREQ(text, "cdefghgh");

  char spread[] = "ab......";
  // Each byte is read after earlier ones were written, so "ab" spreads through the buffer. A copy
  // that protects overlapping ranges, such as memmove, would give "abab....".
  CopyMemory8(spread + 2, spread, 6);  // ascending: the first two bytes repeat
  EXPECT_STREQ(spread, "abababab");

  uint16_t words[4] = {1, 2, 3, 4};
  // The count is in elements, not bytes: three words move down and the last stays, giving 2, 3, 4,
  // 4.
  CopyMemory16(words, words + 1, 3);
  EXPECT_EQ(words[0], 2);
  EXPECT_EQ(words[2], 4);
  uint32_t longs[2] = {7, 8};
  uint32_t target[2] = {0, 0};
  CopyMemory32(target, longs, 2);
  EXPECT_EQ(target[1], 8u);
}

}  // namespace
