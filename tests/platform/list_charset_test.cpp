// The list character sets against glibc's own code page tables: every CP866
// character comes out as the same character in CP437 and UTF-8, or as "?"
// (counted) where CP437 has none.
#include "platform/list_charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string Iconv(const char* from, const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - outLeft);
  return out;
}

std::string Convert(ListCharset set, const std::string& text, uint64_t* replaced) {
  std::string out(text.size() * kListCharsetMaxBytes, '\0');
  out.resize(ConvertListText(set, text.data(), text.size(), out.data(), replaced));
  return out;
}

TEST(ListCharsetTables, EveryCharacterIsTheSameOrAQuestionMark) {
  if (Iconv("CP866", "a").empty() || Iconv("CP437", "a").empty()) GTEST_SKIP() << "no glibc code pages";
  int missingIn437 = 0;
  for (int c = 0x20; c < 0x100; ++c) {
    std::string one(1, static_cast<char>(c));
    std::string unicode = Iconv("CP866", one);
    uint64_t replaced = 0;
    EXPECT_EQ(Convert(ListCharset::Utf8, one, &replaced), unicode) << c;
    EXPECT_EQ(replaced, 0u);
    std::string in437 = Convert(ListCharset::Cp437, one, &replaced);
    if (replaced == 1) {
      EXPECT_EQ(in437, "?") << c;
      ++missingIn437;
    } else {
      EXPECT_EQ(Iconv("CP437", in437), unicode) << c;
    }
  }
  // The Cyrillic letters: 66 Russian, 6 Ukrainian and Belarusian; then the
  // number sign and the currency sign.
  EXPECT_EQ(missingIn437, 66 + 6 + 2);
}

TEST(ListCharsetTables, NamesAndLineBreaks) {
  ListCharset set = ListCharset::Cp866;
  for (const char* name : {"utf8", "UTF-8", "Html", "cp437", "CP866", ""}) EXPECT_TRUE(ListCharsetByName(name, &set)) << name;
  EXPECT_FALSE(ListCharsetByName("KOI8", &set));
  uint64_t replaced = 0;
  EXPECT_EQ(Convert(ListCharset::Utf8, "a\r\n\t\x01", &replaced), "a\r\n\t\x01");
  EXPECT_EQ(replaced, 0u);
  // A page holds no control characters but line breaks, tabs and form feeds:
  // the ESC of a coloured file_id.diz, a bell, a DEL become "?".
  EXPECT_EQ(Convert(ListCharset::Html, "a\r\n\t\f\x01\x1B[1m\x07\x7F", &replaced), "a\r\n\t\f??[1m??");
  EXPECT_EQ(replaced, 4u);
}

}  // namespace
