// Reading an ID3 version 2.3 or 2.4 tag: a 10-byte header ("ID3", version,
// revision, flags, size), an optional extended header, then frames of a 4-byte
// identifier, a size, two flag bytes and the content, then padding. Every
// size is checked against what is there, so a damaged tag is read as far as
// it is whole.
#include "scan/id3v2_tag.h"

#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kMostTextLength = 250;  // characters kept of each text

// Header flags.
constexpr uint8_t kUnsynchronised = 0x80;
constexpr uint8_t kExtendedHeader = 0x40;

uint32_t SyncSafe(const uint8_t* p) {
  return static_cast<uint32_t>((p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F));
}

uint32_t BigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Undoes the unsynchronisation scheme: every FF 00 was an FF.
std::vector<uint8_t> Resynchronised(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(data[i]);
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0) ++i;
  }
  return out;
}

void PutCharacter(std::string& text, int byte) {
  if (text.size() >= kMostTextLength) return;
  if (byte < 0) byte = '?';
  if (byte < 0x20) byte = ' ';  // no line breaks or controls inside a text
  text.push_back(static_cast<char>(byte));
}

// UTF-16 up to its first zero unit; a character CP866 lacks (one outside the
// basic plane too) becomes "?".
void TakeUtf16(const uint8_t* p, size_t size, bool bigEndian, std::string& text) {
  for (size_t i = 0; i + 1 < size; i += 2) {
    uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
    if (unit == 0) return;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size) i += 2;  // a pair stands for one character
    PutCharacter(text, unit >= 0xD800 && unit <= 0xDFFF ? -1 : UnicodeToCp866(unit));
  }
}

// The first text of a text frame's content: its encoding byte, then the text.
std::string FrameText(const uint8_t* p, size_t size) {
  std::string text;
  if (size == 0) return text;
  uint8_t encoding = p[0];
  ++p, --size;
  switch (encoding) {
    case 0:  // Latin-1, taken byte for byte
      for (size_t i = 0; i < size && p[i] != 0; ++i) PutCharacter(text, p[i]);
      break;
    case 1:  // UTF-16 after a byte-order mark (little-endian without one)
      if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        TakeUtf16(p + 2, size - 2, true, text);
      } else {
        bool mark = size >= 2 && p[0] == 0xFF && p[1] == 0xFE;
        TakeUtf16(p + (mark ? 2 : 0), size - (mark ? 2 : 0), false, text);
      }
      break;
    case 2: TakeUtf16(p, size, true, text); break;
    case 3: {
      size_t length = 0;
      while (length < size && p[length] != 0) ++length;
      std::vector<char> converted(length + 1);
      int count = Utf8BytesToCp866(reinterpret_cast<const char*>(p), static_cast<int>(length), converted.data());
      for (int i = 0; i < count; ++i) PutCharacter(text, static_cast<uint8_t>(converted[i]));
      break;
    }
    default: break;  // an encoding this version does not have
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The text a frame identifier stands for, or null.
std::string* TextOf(const uint8_t* id, Id3Texts* texts) {
  if (std::memcmp(id, "TIT2", 4) == 0) return &texts->title;
  if (std::memcmp(id, "TPE1", 4) == 0) return &texts->artist;
  if (std::memcmp(id, "TALB", 4) == 0) return &texts->album;
  if (std::memcmp(id, "TYER", 4) == 0 || std::memcmp(id, "TDRC", 4) == 0) return &texts->year;
  return nullptr;
}

bool IsFrameIdentifier(const uint8_t* id) {
  for (int i = 0; i < 4; ++i) {
    if (!((id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9'))) return false;
  }
  return true;
}

// One frame's content made readable: the bytes its flags put before the text
// passed over, unsynchronisation undone. False for a compressed or encrypted
// frame.
bool FrameContent(int version, uint8_t formatFlags, bool unsynchronised, const uint8_t* p, size_t size,
                  std::vector<uint8_t>& content) {
  size_t skip = 0;
  if (version == 3) {
    if (formatFlags & 0xC0) return false;  // compressed, encrypted
    if (formatFlags & 0x20) skip += 1;     // group
  } else {
    if (formatFlags & 0x0C) return false;  // compressed, encrypted
    if (formatFlags & 0x40) skip += 1;     // group
    if (formatFlags & 0x01) skip += 4;     // data length
    unsynchronised = unsynchronised || (formatFlags & 0x02);
  }
  if (skip > size) return false;
  if (unsynchronised) {
    content = Resynchronised(p + skip, size - skip);
  } else {
    content.assign(p + skip, p + size);
  }
  return true;
}

}  // namespace

size_t Id3v2TagSize(const uint8_t* data, size_t size) {
  if (size < kHeaderSize || std::memcmp(data, "ID3", 3) != 0) return 0;
  if (data[3] != 3 && data[3] != 4) return 0;
  for (int i = 6; i < 10; ++i) {
    if (data[i] & 0x80) return 0;  // not a sync-safe size
  }
  return kHeaderSize + SyncSafe(data + 6);
}

bool ReadId3v2Texts(const uint8_t* data, size_t size, Id3Texts* texts) {
  size_t tagSize = Id3v2TagSize(data, size);
  if (tagSize == 0) return false;
  int version = data[3];
  uint8_t flags = data[5];
  const uint8_t* body = data + kHeaderSize;
  size_t bodySize = (tagSize < size ? tagSize : size) - kHeaderSize;
  // Version 2.3 unsynchronises the whole tag, 2.4 each frame.
  std::vector<uint8_t> resynchronised;
  if (version == 3 && (flags & kUnsynchronised)) {
    resynchronised = Resynchronised(body, bodySize);
    body = resynchronised.data();
    bodySize = resynchronised.size();
  }
  size_t pos = 0;
  if (flags & kExtendedHeader) {
    if (bodySize < 4) return false;
    uint32_t extended = version == 3 ? BigEndian(body) + 4u : SyncSafe(body);
    if (extended > bodySize) return false;
    pos = extended;
  }

  bool found = false;
  std::vector<uint8_t> content;
  while (bodySize - pos >= kHeaderSize) {
    const uint8_t* frame = body + pos;
    if (!IsFrameIdentifier(frame)) break;  // padding, or damage
    uint32_t frameSize = version == 4 ? SyncSafe(frame + 4) : BigEndian(frame + 4);
    pos += kHeaderSize;
    if (frameSize > bodySize - pos) break;  // runs past the tag
    const uint8_t* p = body + pos;
    pos += frameSize;
    std::string* text = TextOf(frame, texts);
    if (text == nullptr || !text->empty()) continue;  // the first of each counts
    if (!FrameContent(version, frame[9], version == 4 && (flags & kUnsynchronised), p, frameSize, content)) continue;
    *text = FrameText(content.data(), content.size());
    if (text == &texts->year && text->size() > 4) text->resize(4);  // TDRC: the year of a date
    found = true;
  }
  return found;
}
