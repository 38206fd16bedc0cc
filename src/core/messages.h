// The language table and the message formatter with its escapes
// "%ENTER", "%HOME", "%<n>S" and "%%".
#pragma once
#include <initializer_list>

constexpr int kLangCapacity = 1000;
constexpr int kMessageBufferSize = 10000;
extern char* LangTable[kLangCapacity];
extern int langCount;
extern char messageBuffer[kMessageBufferSize];

// Expands format into output (at most outputSize bytes including the zero).
char* FormatMessageArgs(char* output, int outputSize, const char* format, const char* const* args,
                        int argCount);

template <typename... Args>
char* FormatMessage(char* output, const char* format, Args... args) {
  const char* list[] = {static_cast<const char*>(args)..., nullptr};
  return FormatMessageArgs(output, kMessageBufferSize, format, list, sizeof...(Args));
}

// Entry k of the language table, or "" when the file did not hold it.
const char* LangEntry(int index);
int LoadLangTable(const char* path);
int SaveLangTable(const char* path);
