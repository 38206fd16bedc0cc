// Reading entries and descriptions out of files.bbs and descript.ion texts.
#include "scan/description_list_text.h"

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr int kLongestCounter = 12;  // "[" digits and blanks "]"

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Line {
  uint32_t start, end, next;  // end: after the last byte that is not a blank or carriage return
};

Line LineAt(const char* text, uint32_t length, uint32_t start) {
  uint32_t end = start;
  while (end < length && text[end] != '\n') ++end;
  Line line = {start, end, end < length ? end + 1 : length};
  while (line.end > line.start && (IsBlank(text[line.end - 1]) || text[line.end - 1] == '\r')) --line.end;
  return line;
}

uint32_t SkipBlanks(const char* text, uint32_t at, uint32_t end) {
  while (at < end && IsBlank(text[at])) ++at;
  return at;
}

// A download counter such as "[03]" or "[ 3]" at at: the position after it,
// or at itself when there is none.
uint32_t SkipCounter(const char* text, uint32_t at, uint32_t end) {
  if (at >= end || text[at] != '[') return at;
  bool digit = false;
  for (uint32_t i = at + 1; i < end && i - at <= kLongestCounter; ++i) {
    if (text[i] == ']') return digit ? i + 1 : at;
    if (text[i] >= '0' && text[i] <= '9') digit = true;
    else if (text[i] != ' ') return at;
  }
  return at;
}

// The name at the start of the line, quoted or up to the first blank. 0 when
// the line holds no name (an empty quoted one).
int TakeName(const char* text, const Line& line, ListEntry* entry) {
  uint32_t at = line.start;
  if (text[at] == '"') {
    uint32_t close = at + 1;
    while (close < line.end && text[close] != '"') ++close;
    if (close < line.end) {
      if (close == at + 1) return 0;
      entry->nameStart = at + 1;
      entry->nameLength = close - at - 1;
      entry->descriptionStart = close + 1;
      return 1;
    }
  }
  uint32_t end = at;
  while (end < line.end && !IsBlank(text[end])) ++end;
  entry->nameStart = at;
  entry->nameLength = end - at;
  entry->descriptionStart = end;
  return 1;
}

// The description being put together, cut at its capacity.
struct Output {
  char* out;
  int capacity;
  int length = 0;
  bool full = false;

  void Put(char c) {
    if (full || length >= capacity - 1) return;
    out[length++] = (c == '\t' || c == 0 || c == '\r') ? ' ' : c;
  }
  void TrimBlanks() {
    while (length > 0 && out[length - 1] == ' ') --length;
  }
  void PutLineBreak() {
    TrimBlanks();
    if (full || length + 2 > capacity - 1) {
      full = true;  // no half line break, and nothing after it
      return;
    }
    out[length++] = '\r';
    out[length++] = '\n';
  }
  int Finish() {
    while (length > 0 && (out[length - 1] == ' ' || out[length - 1] == '\r' || out[length - 1] == '\n')) --length;
    int start = 0;
    while (start < length && (out[start] == '\r' || out[start] == '\n')) ++start;
    for (int i = start; i < length; ++i) out[i - start] = out[i];
    length -= start;
    if (capacity > 0) out[length] = 0;
    return length;
  }
};

void PutRange(Output* output, const char* text, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to && !output->full && output->length < output->capacity - 1; ++i) output->Put(text[i]);
}

int FilesBbsDescription(const char* text, uint32_t length, const ListEntry& entry, Output* output) {
  Line line = LineAt(text, length, entry.nameStart);
  uint32_t from = SkipCounter(text, SkipBlanks(text, entry.descriptionStart, line.end), line.end);
  PutRange(output, text, SkipBlanks(text, from, line.end), line.end);
  for (uint32_t at = line.next; at < length && !output->full;) {
    Line next = LineAt(text, length, at);
    at = next.next;
    if (next.start == next.end || !IsBlank(text[next.start])) break;  // empty line or the next entry
    uint32_t start = SkipBlanks(text, next.start, next.end);
    if (start == next.end) break;  // a line of blanks is empty too
    if (text[start] == '|' || text[start] == '+') start = SkipBlanks(text, start + 1, next.end);
    output->PutLineBreak();
    PutRange(output, text, start, next.end);
  }
  return output->Finish();
}

// Bytes after a 04h belong to another program; 04h C2h at the end marks the
// two-character line breaks.
int DescriptIonDescription(const char* text, uint32_t length, const ListEntry& entry, Output* output) {
  Line line = LineAt(text, length, entry.nameStart);
  uint32_t from = SkipBlanks(text, entry.descriptionStart, line.end);
  uint32_t end = from;
  while (end < line.end && text[end] != 0x04) ++end;
  bool breaks = end + 1 < line.end && static_cast<uint8_t>(text[end + 1]) == 0xC2 && end + 2 == line.end;
  for (uint32_t i = from; i < end && !output->full && output->length < output->capacity - 1; ++i) {
    if (breaks && text[i] == '\\' && i + 1 < end && text[i + 1] == 'n') {
      output->PutLineBreak();
      ++i;
    } else {
      output->Put(text[i]);
    }
  }
  return output->Finish();
}

}  // namespace

uint32_t ListTextLength(const char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == kEndOfFile) return i;
  }
  return length;
}

int NextListEntry(ListFormat format, const char* text, uint32_t length, uint32_t* at, ListEntry* entry) {
  while (*at < length) {
    Line line = LineAt(text, length, *at);
    *at = line.next;
    if (line.start == line.end || IsBlank(text[line.start])) continue;
    if (format == ListFormat::kFilesBbs && text[line.start] == '-') continue;
    if (TakeName(text, line, entry)) return 1;
  }
  return 0;
}

int ListEntryDescription(ListFormat format, const char* text, uint32_t length, const ListEntry& entry,
                         char* out, int capacity) {
  Output output{out, capacity};
  if (format == ListFormat::kFilesBbs) return FilesBbsDescription(text, length, entry, &output);
  return DescriptIonDescription(text, length, entry, &output);
}
