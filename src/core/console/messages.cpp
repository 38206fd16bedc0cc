// The message formatter and the language table with its file.
#include "core/console/messages.h"

#include <cstdlib>

#include "core/console/message_ids.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/strings.h"

char* LangTable[kLangCapacity];
int langCount = 0;
char messageBuffer[kMessageBufferSize];

namespace {

// Where the result goes: bounded by the buffer, the last byte kept for the zero.
struct Output {
  char* text;
  int size;
  int length;
};

void Append(Output* out, char c) {
  if (out->length + 1 < out->size) out->text[out->length++] = c;
}

void AppendText(Output* out, const char* text) {
  if (!text) return;
  while (*text && out->length + 1 < out->size) out->text[out->length++] = *text++;
}

// True when text starts with word, letters compared without regard to case. Stops
// at the text's zero, so it never reads past the end of the format.
bool StartsWithWord(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if (*text == 0 || FoldCase(static_cast<uint8_t>(*text)) != static_cast<uint8_t>(*word)) {
      return false;
    }
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An argument reference after its "%": the digits, then "S" inserts argument n,
// any other character is swallowed. Returns where the format goes on.
const char* ExpandReference(const char* p, Output* out, const char* const* args, int argCount) {
  int n = 0;
  bool digits = false;
  for (; IsDigit(*p); ++p) {
    digits = true;
    if (n <= kLangCapacity) n = n * 10 + (*p - '0');  // any larger number names no argument
  }
  if (*p == 0) return p;
  if ((*p == 'S' || *p == 's') && digits && n >= 1 && n <= argCount && args) {
    AppendText(out, args[n - 1]);
  }
  return p + 1;
}

bool Overlaps(const char* text, const char* begin, int size) {
  return text && text >= begin && text < begin + size;
}

// Formatting writes into a scratch buffer when an input lies inside the output,
// as in FormatMessage(messageBuffer, messageBuffer).
bool InputsOverlap(const char* output, int size, const char* format, const char* const* args,
                   int argCount) {
  if (Overlaps(format, output, size)) return true;
  for (int i = 0; args && i < argCount; ++i) {
    if (Overlaps(args[i], output, size)) return true;
  }
  return false;
}

void Expand(Output* out, const char* format, const char* const* args, int argCount) {
  const char* p = format;
  while (p && *p) {
    char c = *p;
    if (c == '%') {
      if (p[1] == '%') {
        Append(out, '%');
        p += 2;
      } else if (StartsWithWord(p + 1, "ENTER")) {
        Append(out, '\n');
        Append(out, '\r');
        p += 6;
      } else if (StartsWithWord(p + 1, "HOME")) {
        Append(out, '\r');
        p += 5;
      } else {
        p = ExpandReference(p + 1, out, args, argCount);
      }
    } else {
      if (c == '\t') Append(out, ' ');
      else if (c != '\n' && c != '\r') Append(out, c);
      ++p;
    }
  }
}

const char* FallbackText(int index) {
  return index >= 0 && index < kLangMessageCount ? kLangFallbacks[index].text : "";
}

// Reads up to count bytes, fewer only at the end of the file or on an error.
int ReadFully(int handle, char* buffer, int count) {
  int got = 0;
  while (got < count) {
    int n = FileRead(handle, buffer + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

bool WriteAll(int handle, const void* bytes, int count) {
  return count == 0 || FileWrite(handle, bytes, count) == count;
}

}  // namespace

void FreeLangTable() {
  for (int i = 0; i < kLangCapacity; ++i) {
    std::free(LangTable[i]);
    LangTable[i] = nullptr;
  }
  langCount = 0;
}

char* FormatMessageArgs(char* output, int outputSize, const char* format, const char* const* args,
                        int argCount) {
  if (!output || outputSize <= 0) return output;
  static char scratch[kMessageBufferSize];
  bool overlap = InputsOverlap(output, outputSize, format, args, argCount);
  Output out{overlap ? scratch : output, overlap ? kMessageBufferSize : outputSize, 0};
  if (out.size > outputSize) out.size = outputSize;
  Expand(&out, format, args, argCount);
  out.text[out.length] = 0;
  if (overlap) CopyMemory8(output, scratch, out.length + 1);
  return output;
}

const char* LangEntry(int index) {
  if (index >= 0 && index < langCount && LangTable[index]) return LangTable[index];
  return FallbackText(index);
}

int LoadLangTable(const char* path) {
  int handle = FileOpen(path);
  if (handle == -1) return -1;
  FreeLangTable();
  uint8_t length = 0;
  while (langCount < kLangCapacity && FileRead(handle, &length, 1) == 1) {
    char* text = static_cast<char*>(AllocateOrExit(length + 1u));
    int got = ReadFully(handle, text, length);
    text[got] = 0;
    LangTable[langCount++] = text;
    if (got < length) break;  // the file ended inside this record
  }
  FileClose(handle);
  return langCount;
}

int SaveLangTable(const char* path) {
  if (!path || !path[0]) return -1;
  // A language file reached through a symbolic link: its file is replaced and
  // the link stays; the new file keeps the old one's permission bits.
  static char target[kMaxHostPath];
  static char newPath[kMaxHostPath];
  if (ReplacementTarget(path, target, sizeof target) != 0) return -1;
  int handle = FileCreateReplacement(target, newPath, sizeof newPath);
  bool written = handle != -1;
  for (int i = 0; written && i < langCount; ++i) {
    int length = StringLength(LangTable[i]);
    if (length > kLangTextMax) length = kLangTextMax;
    uint8_t lengthByte = static_cast<uint8_t>(length);
    written = WriteAll(handle, &lengthByte, 1) && WriteAll(handle, LangTable[i], length);
  }
  if (written && FileCommit(handle) != 0) written = false;
  if (handle != -1 && FileClose(handle) != 0) written = false;
  if (written && FileRename(newPath, target) != 0) written = false;
  if (!written && handle != -1) FileDelete(newPath);
  return written ? 0 : -1;
}
