// The ".TXT" rule's source: the first paragraph of a text file, its lines
// trimmed of frames, rules and punctuation. Reading stops at the first line
// that looks binary or holds pseudo-graphics, and after 2000 bytes.
#include <cstring>

#include "platform/files.h"
#include "scan/describe.h"
#include "scan/describe_sources.h"

namespace {

constexpr int kMaxLine = 200;      // later bytes of a longer line are lost
constexpr int kMaxParagraph = 200;
constexpr int kMaxReads = 2001;    // the reads at the end of the file included

enum { kBefore = 0, kInside = 1, kFinished = 2 };

bool IsLatinLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCyrillicLetter(uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool StartsText(uint8_t c) {
  return IsLatinLetter(c) || IsDigit(c) || c == '(' || c == '"' || IsCyrillicLetter(c);
}

bool EndsText(uint8_t c) {
  return IsLatinLetter(c) || (c >= 0x2E && c <= 0x39) || c == ')' || c == '"' || c == '!' ||
         c == '?' || IsCyrillicLetter(c);
}

bool IsForbidden(uint8_t c) { return (c >= 0x01 && c <= 0x1F) || c >= 0xF2; }

struct Paragraph {
  int state = kBefore;
  char* out = nullptr;  // where the result goes
  int length = 0;       // of the result
  uint8_t line[kMaxLine];
  int lineLength = 0;
};

void EndLine(Paragraph* p) {
  int length = p->lineLength;
  const uint8_t* line = p->line;
  p->lineLength = 0;

  int start = -1;
  for (int i = 0; i < length; i++) {
    if (StartsText(line[i])) {
      start = i;
      break;
    }
  }
  int end = 0;
  for (int i = length - 1; i > 0; i--) {
    if (EndsText(line[i])) {
      end = i;
      break;
    }
  }
  if (length > end + 1) length = end + 1;
  for (int i = 0; i < length; i++) {
    if (IsForbidden(line[i])) {
      p->state = kFinished;
      return;
    }
  }
  if (start >= 0 && start < end) {
    int count = length - start;
    if (p->length + count > kMaxParagraph) {
      p->length = 0;
      p->state = kFinished;
      return;
    }
    for (int i = 0; i < count; i++) p->out[p->length++] = static_cast<char>(line[start + i]);
    p->out[p->length++] = '\r';
    p->out[p->length++] = '\n';
    p->state = kInside;
  } else if (p->state == kInside) {
    p->state = kFinished;
  }
}

}  // namespace

void ReadTextDescription(const char* path, char* out) {
  out[0] = 0;
  int handle = LongFileOpen(path);
  if (handle == -1) return;
  // Only the first 2000 bytes can ever be looked at; a UTF-8 file takes up to
  // three bytes for each of them.
  static char data[3 * kMaxReads + 4];
  int available = ReadDescriptionText(handle, data, sizeof data);
  FileClose(handle);
  if (available > kMaxReads) available = kMaxReads;
  // A file with carriage returns ends its lines with them (line feeds are
  // ignored); one without any was written on Linux and ends them with line feeds.
  bool crLines = std::memchr(data, '\r', available) != nullptr;
  char lineEnd = crLines ? '\r' : '\n';

  static Paragraph p;
  p = Paragraph();
  p.out = out;
  int lastByte = -1;  // the last byte read, for the end-of-file rule
  for (int reads = 1;; reads++) {
    if (reads > available) {
      // The end of the file ends the line unless a line break or tab came last.
      if (lastByte != '\n' && lastByte != '\t' && lastByte != '\r') EndLine(&p);
      p.state = kFinished;
    } else {
      uint8_t c = static_cast<uint8_t>(data[reads - 1]);
      if (c == lineEnd) EndLine(&p);
      else if (c != '\r' && c != '\n' && c != '\t' && c != 0 && p.lineLength < kMaxLine) p.line[p.lineLength++] = c;
      lastByte = c;
    }
    if (reads == kMaxReads) {
      p.length = 0;
      break;
    }
    if (p.state == kFinished) break;
  }
  out[p.length] = 0;
}
