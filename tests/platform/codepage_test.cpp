/*
 * Checks the conversions between code page 866, Unicode, UTF-8 and the codeset of the host. Single
 * characters are compared with iconv and with fixed glyphs, and strings are then converted both
 * ways, including malformed input and buffers that are too small. The host conversions depend on a
 * codeset set for the whole process, so the tests that use them hold a CodesetScope. A successful
 * string conversion returns its length without the closing zero, and a refused one returns -1.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Restores the locale's codeset after a test that picks another one.
struct CodesetScope {
  explicit CodesetScope(const char* codeset) { SetHostCodeset(codeset); }
  // Goes back to the locale's codeset, not to the one set before, so a scope nested in another
  // would also end the outer one's choice.
  ~CodesetScope() { SetHostCodeset(nullptr); }
};

TEST(CodepageTest, HighHalfAgreesWithIconv) {
  // UTF-32LE adds no byte order mark, so the four bytes written into expected are the code point
  // itself on a little-endian host.
  iconv_t converter = iconv_open("UTF-32LE", "CP866");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (int c = 0x20; c < 0x100; ++c) {
    // iconv takes 0x7F and the codes below 0x20 as controls, while here they are pictures, such as
    // U+2302 for 0x7F. ScreenGlyphs covers them.
    if (c == 0x7F) continue;
    char in[1] = {static_cast<char>(c)};
    uint32_t expected = 0;
    // iconv moves the pointers and lowers the counts, so they are set anew for each character.
    char* inPtr = in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(&expected);
    size_t outLeft = 4;
    ASSERT_NE(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
    EXPECT_EQ(Cp866ToUnicode(static_cast<uint8_t>(c)), expected) << std::hex << c;
    EXPECT_EQ(UnicodeToCp866(expected), c) << std::hex << c;
  }
  iconv_close(converter);
}

TEST(CodepageTest, ScreenGlyphs) {
  struct Case {
    uint8_t byte;
    uint32_t glyph;
  };
  // 0x00 and 0x20 both show as a space, so the way back cannot restore 0x00: the test above
  // requires U+0020 to give 0x20.
  const Case cases[] = {{0x00, 0x20},   {0x01, 0x263A}, {0x10, 0x25BA}, {0x1F, 0x25BC},
                        {0x7F, 0x2302}, {0x41, 'A'},    {0xC9, 0x2554}, {0xB0, 0x2591},
                        {0xDB, 0x2588}, {0x80, 0x0410}, {0xEF, 0x044F}, {0xFF, 0x00A0}};
  for (const Case& c : cases) EXPECT_EQ(Cp866ToUnicode(c.byte), c.glyph) << int(c.byte);
  EXPECT_EQ(UnicodeToCp866(0x263A), 0x01);  // a picture typed or pasted
  EXPECT_EQ(UnicodeToCp866(0x4E00), -1);
  EXPECT_EQ(UnicodeToCp866(0x1F600), -1);
}

TEST(CodepageTest, Cp866ToUtf8KeepsControls) {
  char out[64];
  // Six Cyrillic letters of two bytes and two controls of one: 6 * 2 + 2 = 14.
  EXPECT_EQ(Cp866ToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2\n\r", out, sizeof out), 14);
  EXPECT_STREQ(out, "Привет\n\r");
  EXPECT_EQ(Cp866ToUtf8("\xC9\xCD\xBB", out, sizeof out), 9);
  EXPECT_STREQ(out, "╔═╗");
  EXPECT_EQ(Cp866ToUtf8("\x80\x80", out, 4), -1);  // needs 5 bytes with the zero
  EXPECT_EQ(Cp866ToUtf8("", out, 1), 0);
}

TEST(CodepageTest, Utf8HostRoundTripsEveryByte) {
  CodesetScope scope("UTF-8");
  char all[256];
  for (int c = 1; c < 256; ++c) all[c - 1] = static_cast<char>(c);
  all[255] = 0;
  // A character of the code page takes at most three bytes in UTF-8, so 255 of them need no more
  // than 765 and the zero.
  char host[1024];
  char back[256];
  ASSERT_GT(Cp866ToHost(all, host, sizeof host), 0);
  ASSERT_EQ(HostToCp866(host, back, sizeof back), 255);
  EXPECT_EQ(std::memcmp(all, back, 256), 0);
}

TEST(CodepageTest, HostToCp866Refusals) {
  CodesetScope scope("UTF-8");
  struct Case {
    const char* host;
    int result;
    const char* shown;
  };
  // The shown form puts one question mark for each character without a code and one for each
  // malformed byte: two for the two Japanese letters, and two for the cut sequence E2 82.
  const Case cases[] = {
      {"readme.txt", 10, "readme.txt"},
      {"файл.zip", 8, "\xE4\xA0\xA9\xAB.zip"},
      {"日本.txt", -1, "??.txt"},
      {"bad\xFFname", -1, "bad?name"},
      {"\xC0\xAF", -1, "??"},          // overlong form of "/"
      {"a\xE2\x82", -1, "a??"},        // cut in the middle of a character
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(HostToCp866(c.host, out, sizeof out), c.result) << c.host;
    HostToCp866Shown(c.host, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.host;
  }
  char small[4];
  EXPECT_EQ(HostToCp866("abcdef", small, sizeof small), -1);
  // The strict call refuses a text that does not fit, while the shown form cuts it to three
  // characters and still ends it with a zero.
  EXPECT_EQ(HostToCp866Shown("abcdef", small, sizeof small), 3);
  EXPECT_STREQ(small, "abc");
}

TEST(CodepageTest, EncodesUtf8AtEachLengthBoundary) {
  const struct {
    uint32_t codepoint;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},           {0x7F, "\x7F"},             {0x80, "\xC2\x80"},
      {0x41F, "\xD0\x9F"},    {0x7FF, "\xDF\xBF"},         {0x800, "\xE0\xA0\x80"},
      {0x2554, "\xE2\x95\x94"}, {0xFFFF, "\xEF\xBF\xBF"},    {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    char bytes[4];
    // The four-byte buffer has no room for a zero after the longest form, so the string is built
    // from the returned length.
    EXPECT_EQ(std::string(bytes, EncodeUtf8(c.codepoint, bytes)), c.bytes) << std::hex << c.codepoint;
  }
}

TEST(CodepageTest, Utf8IsRecognisedHoweverItsNameIsSpelled) {
  for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
    CodesetScope scope(name);
    EXPECT_TRUE(HostCodesetIsUtf8()) << name;
  }
  CodesetScope scope("KOI8-R");
  EXPECT_FALSE(HostCodesetIsUtf8());
}

TEST(CodepageTest, OtherCodesetGoesThroughIconv) {
  CodesetScope scope("KOI8-R");
  char host[64];
  char back[64];
  // KOI8-R has one byte for each letter, so six letters give 6 and not the 12 of UTF-8.
  ASSERT_EQ(Cp866ToHost("\x8F\xE0\xA8\xA2\xA5\xE2", host, sizeof host), 6);
  EXPECT_STREQ(host, "\xF0\xD2\xC9\xD7\xC5\xD4");  // KOI8-R
  ASSERT_EQ(HostToCp866(host, back, sizeof back), 6);
  EXPECT_STREQ(back, "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(Cp866ToHost("\xF2", host, sizeof host), -1);  // Ukrainian Ye: not in KOI8-R
  EXPECT_EQ(Cp866ToHost("\x8F\xE0\xA8", host, 3), -1);    // too small
}

// Texts written on a UTF-8 host: only valid UTF-8 with a character beyond ASCII
// counts, and the bytes at the end are never read past.
TEST(CodepageTest, MultibyteUtf8TextsAndTheirCp866) {
  struct Case {
    const char* what;
    // Built with an explicit length where the text holds a zero byte: two letters of two bytes,
    // the zero and "!" make 6 bytes, which become 4.
    std::string bytes;
    bool utf8;
    std::string cp866;  // when utf8
  } cases[] = {
      {"Cyrillic and a zero byte", std::string("Да\0!", 6), true, std::string("\x84\xA0\0!", 4)},
      {"box drawing", "═║", true, "\xCD\xBA"},
      {"a character code page 866 lacks", "a€b", true, "a?b"},
      {"ASCII only", "plain text\r\n", false, ""},
      {"CP866 Cyrillic", "\x8F\xE0\xA8\xA2\xA5\xE2", false, ""},
      {"CP866 frame", "\xC9\xCD\xBB", false, ""},
      {"cut at the end", "Да\xD0", false, ""},
      {"overlong form", "\xC0\xAF" "Д", false, ""},
      {"surrogate", "\xED\xA0\x80" "Д", false, ""},
  };
  for (const Case& c : cases) {
    // A copy of exactly its length, so a read past the end shows under the sanitizer.
    std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(IsMultibyteUtf8(bytes.data(), static_cast<int>(bytes.size())), c.utf8) << c.what;
    if (!c.utf8) continue;
    // The input's size is enough, since each character of one or more bytes becomes a single byte.
    std::vector<char> out(bytes.size());
    int length = Utf8BytesToCp866(bytes.data(), static_cast<int>(bytes.size()), out.data());
    EXPECT_EQ(std::string(out.data(), length), c.cp866) << c.what;
  }
}

}  // namespace
