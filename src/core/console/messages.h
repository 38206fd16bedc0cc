// The language table and the message formatter with its escapes
// "%ENTER", "%HOME", "%<n>S" and "%%".
#pragma once

constexpr int kLangCapacity = 1000;
constexpr int kLangTextMax = 255;  // longest text a language-file record holds
constexpr int kMessageBufferSize = 10000;
// Entry k of the language file, zero-terminated CP866, allocated with std::malloc
// (whoever replaces an entry frees the old one with std::free). langCount entries
// are in use; the others are null.
extern char* LangTable[kLangCapacity];
extern int langCount;
extern char messageBuffer[kMessageBufferSize];

// Expands format into output (at most outputSize bytes including the zero; the
// result is cut there). args holds argCount texts, "%1S" being args[0]. A
// reference to an argument that was not passed (or is null), "%0S" and "%S"
// without digits insert nothing. A null format gives an empty text.
char* FormatMessageArgs(char* output, int outputSize, const char* format, const char* const* args,
                        int argCount);

// FormatMessage(messageBuffer, LangEntry(kLangScanArea), areaName): output must hold
// kMessageBufferSize bytes, as messageBuffer does.
template <typename... Args>
char* FormatMessage(char* output, const char* format, Args... args) {
  const char* list[] = {static_cast<const char*>(args)..., nullptr};
  return FormatMessageArgs(output, kMessageBufferSize, format, list, sizeof...(Args));
}

// Entry index of the language table; when the file did not hold it, the built-in
// English text of message_ids.h, else "".
const char* LangEntry(int index);
// Reads the language file into LangTable (replacing what was there): -1 when it
// cannot be opened (the table is then unchanged), else langCount. A record cut
// off by the end of the file keeps the bytes that are there; records beyond the
// 1000th are not read.
int LoadLangTable(const char* path);
// Frees every entry and leaves the table empty, as before the first LoadLangTable.
void FreeLangTable();
// Writes entries 0 .. langCount-1 as length-prefixed records to a new file beside
// path and renames it into place, so a failed save leaves the old file as it was.
// A text longer than 255 bytes is saved cut to 255 (a longer record would damage
// every record behind it). 0, or -1 when the file could not be written.
int SaveLangTable(const char* path);
