// The .MP3 rule on files with ID3 version 2.3 and 2.4 tags written here byte by
// byte, through SCAN and BUILD of the real program: the texts in UTF-16,
// UTF-8 and Latin-1, a version 1 tag taking precedence, damaged tags.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

std::string Size4(uint32_t n, bool syncSafe) {
  std::string s(4, '\0');
  for (int i = 3; i >= 0; --i) {
    s[i] = static_cast<char>(syncSafe ? n & 0x7F : n & 0xFF);
    n >>= syncSafe ? 7 : 8;
  }
  return s;
}

// A frame: identifier, size (sync-safe in version 2.4), two flag bytes, content.
std::string Frame(int version, const char* id, const std::string& content, char formatFlags = 0) {
  return std::string(id) + Size4(static_cast<uint32_t>(content.size()), version == 4) + '\0' + formatFlags + content;
}

std::string Tag(int version, const std::string& frames, char flags = 0, size_t padding = 16) {
  std::string body = frames + std::string(padding, '\0');
  return std::string("ID3") + static_cast<char>(version) + '\0' + flags + Size4(static_cast<uint32_t>(body.size()), true) +
         body;
}

// Text contents: the encoding byte, then the text.
std::string Latin1(const std::string& t) { return '\0' + t; }
std::string Utf8(const std::string& t) { return '\3' + t + '\0'; }
std::string Utf16(const std::u16string& t, bool bigEndian, bool mark = true) {
  std::string s(1, bigEndian && !mark ? '\2' : '\1');
  if (mark) s += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : t) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    s += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return s;
}

std::string Version1(const std::string& title) {
  std::string tag = "TAG" + title;
  tag.resize(128, '\0');
  return tag;
}

const std::string kAudio(600, '\x55');

TEST(Id3v2E2e, TitleArtistAlbumAndYearComeFromTheTag) {
  ScratchDir dir;
  RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " + ShellQuote(dir.path) +
           " && mkdir " + ShellQuote(dir.File("tmp")));
  struct Case {
    const char* file;
    std::string bytes;
    std::string line;  // in the CP866 list
  } cases[] = {
      {"a23.mp3",
       Tag(3, Frame(3, "TIT2", Utf16(u"\u041D\u043E\u0447\u044C", false)) + Frame(3, "TPE1", Latin1("Caf\xE9 Band")) +
                  Frame(3, "TALB", Utf16(u"Album", true)) + Frame(3, "TYER", Latin1("1999"))) + kAudio,
       "a23.mp3|\x8D\xAE\xE7\xEC|Caf\xE9 Band|Album|1999"},
      {"b24.mp3",
       Tag(4, Frame(4, "TIT2", Utf8("\xD0\x9F\xD1\x80\xD0\xB8")) + Frame(4, "TPE1", Utf16(u"Artist", true, false)) +
                  Frame(4, "TCON", Latin1("Rock")) + Frame(4, "TALB", Utf8("Best \xF0\x9F\x98\x80")) +
                  Frame(4, "TDRC", Latin1("2004-05-06"))) + kAudio,
       "b24.mp3|\x8F\xE0\xA8|Artist|Best ?|2004"},
      // A version 1 tag counts first, as before.
      {"c-both.mp3", Tag(4, Frame(4, "TIT2", Latin1("Two"))) + kAudio + Version1("One"), "c-both.mp3|One|||"},
      // The whole 2.3 tag unsynchronised: FF 00 stands for FF.
      {"d-unsync.mp3", Tag(3, Frame(3, "TIT2", Latin1(std::string("x\xFF\0y", 4))), '\x80') + kAudio,
       "d-unsync.mp3|x\xFFy|||"},
      // A compressed frame is passed over, a frame running past the tag ends it.
      {"e-damaged.mp3",
       Tag(4, Frame(4, "TIT2", Latin1("packed"), '\x08') + Frame(4, "TIT2", Latin1("Kept")) + "TPE1" +
                  Size4(100000, true) + std::string(2, '\0') + Latin1("lost")) + kAudio,
       "e-damaged.mp3|Kept|||"},
      // A header whose size runs past the file is read as far as the file goes.
      {"f-short.mp3", std::string("ID3\4\0\0\x7F\x7F\x7F\x7F", 10) + Frame(4, "TALB", Latin1("Cut")),
       "f-short.mp3|||Cut|"},
      // Not a tag: the next rule.
      {"g-none.mp3", "ID3\2" + kAudio, "g-none.mp3|none"},
      {"h-bad.mp3", Tag(4, std::string(40, '\xFF')) + kAudio, "h-bad.mp3|none"},
  };
  std::string expected;
  for (const Case& c : cases) {
    dir.Write(std::string("music/") + c.file, c.bytes);
    expected += c.line + "\r\n";
  }
  dir.Write("kestran2.cfg",
            "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\nLogFile run.log\n"
            "Visual NONE\nComment .MP3 {%1S|%2S|%3S|%4S}\nComment ELSE none\nArea music/*.* MUSIC\n"
            "CntArea T {%LFILE|%COMM%ENTER}\nFileList NONE list.txt list.txt ALL T\n");
  ProgramResult r = RunKestran(dir.path, {"COMPILE", "SCAN", "BUILD"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(dir.Read("list.txt"), expected);
}

}  // namespace
