// The ".MP3" rule: the ID3 version 1 tag, the last 128 bytes of the file:
// "TAG", title (30), artist (30), album (30), year (4), comment (30), genre (1);
// without one, the ID3 version 2.3 or 2.4 tag at the file's start.
#include <vector>

#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/describe_sources.h"
#include "scan/id3v2_tag.h"

namespace {

// Of a version 2 tag at most this much is read: its text frames come long
// before the end of a tag that holds a large picture.
constexpr size_t kMostId3v2Bytes = 1u << 20;

constexpr int kTagSize = 128;
constexpr int kTextFirst = 3;   // first byte after "TAG"
constexpr int kTextLast = 126;  // the genre byte is not text
constexpr int kFieldSize = 30;

// A Windows Cyrillic tag holds bytes that CP866 uses for pseudo-graphics
// (C0-DF) or that lie above its letters (F0-FF).
bool LooksWindowsCyrillic(const uint8_t* tag) {
  for (int i = kTextFirst; i <= kTextLast; i++) {
    if ((tag[i] >= 0xC0 && tag[i] <= 0xDF) || tag[i] >= 0xF0) return true;
  }
  return false;
}

// Windows-1251 letters C0-FF to CP866: capitals and a-p to 80-AF, r-ya to E0-EF.
void ConvertWindowsCyrillic(uint8_t* tag) {
  for (int i = kTextFirst; i <= kTextLast; i++) {
    if (tag[i] >= 0xC0 && tag[i] <= 0xEF) tag[i] -= 0x40;
    else if (tag[i] >= 0xF0) tag[i] -= 0x10;
  }
}

// One 30-byte field without its trailing blanks.
void TakeField(const uint8_t* tag, int offset, char* out) {
  int length = kFieldSize;
  while (length > 0 && tag[offset + length - 1] == ' ') length--;
  for (int i = 0; i < length; i++) out[i] = static_cast<char>(tag[offset + i]);
  out[length] = 0;
}

// The version 2 tag at the start of the open file, given to format; 1 when
// the tag has one of its texts.
int DescribeFromId3v2Tag(int handle, uint32_t fileLength, const char* format, char* description) {
  uint8_t header[10];
  if (fileLength < sizeof header || FileSeek(handle, 0) == -1 ||
      FileRead(handle, header, sizeof header) != static_cast<int>(sizeof header))
    return 0;
  size_t tagSize = Id3v2TagSize(header, sizeof header);
  if (tagSize == 0) return 0;
  if (tagSize > fileLength) tagSize = fileLength;
  if (tagSize > kMostId3v2Bytes) tagSize = kMostId3v2Bytes;
  std::vector<char> tag(tagSize + 1);
  if (FileSeek(handle, 0) == -1) return 0;
  int got = ReadBounded(handle, tag.data(), static_cast<int>(tag.size()));
  Id3Texts texts;
  if (got <= 0 || !ReadId3v2Texts(reinterpret_cast<const uint8_t*>(tag.data()), static_cast<size_t>(got), &texts))
    return 0;
  FormatMessage(description, format, texts.title.c_str(), texts.artist.c_str(), texts.album.c_str(),
                texts.year.c_str());
  return 1;
}

}  // namespace

int DescribeFromId3Tag(const char* path, const char* format, char* description) {
  FileSetAttributes(path, 0);
  int handle = LongFileOpen(path);
  if (handle == -1) return 0;
  uint8_t tag[kTagSize + 1] = {};
  uint32_t length = FileLength(handle);
  int got = 0;
  if (length >= kTagSize && length != 0xFFFFFFFFu && FileSeek(handle, length - kTagSize) != -1) {
    got = ReadBounded(handle, reinterpret_cast<char*>(tag), kTagSize + 1);
  }
  if (got != kTagSize || CompareNoCaseN(reinterpret_cast<char*>(tag), "TAG", 3) != 0) {
    int described = length != 0xFFFFFFFFu ? DescribeFromId3v2Tag(handle, length, format, description) : 0;
    FileClose(handle);
    return described;
  }
  FileClose(handle);

  if (LooksWindowsCyrillic(tag)) ConvertWindowsCyrillic(tag);
  for (int i = kTextFirst; i <= kTextLast; i++) {
    if (tag[i] == 0) tag[i] = ' ';
  }
  char title[kFieldSize + 1], artist[kFieldSize + 1], album[kFieldSize + 1], yearComment[kFieldSize + 1];
  TakeField(tag, 3, title);
  TakeField(tag, 33, artist);
  TakeField(tag, 63, album);
  TakeField(tag, 93, yearComment);  // the year and the first 26 bytes of the comment
  FormatMessage(description, format, title, artist, album, yearComment);
  return 1;
}
