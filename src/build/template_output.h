// Writing a list: the char buffer that expansions fill, and the list file it
// goes to.
#pragma once
#include <cstddef>
#include <cstring>

// The output of an expansion: a char buffer that grows, kept by its owner.
struct OutBuffer {
  char* data = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  bool failed = false;  // memory ran out: the output stops there
};

// Makes room for count more characters; false when memory runs out.
bool GrowOut(OutBuffer& out, size_t count);

inline bool ReserveOut(OutBuffer& out, size_t count) {
  return out.capacity - out.used >= count || GrowOut(out, count);
}

// Appends length characters; false when memory runs out.
inline bool AppendOut(OutBuffer& out, const char* text, size_t length) {
  if (!ReserveOut(out, length)) return false;
  if (length > 0) std::memcpy(out.data + out.used, text, length);
  out.used += length;
  return true;
}

void FreeOut(OutBuffer& out);

// The list file being written.
struct ListFile {
  int handle = -1;
  // 0, or the reason (LastFileError) of the first write that failed; output
  // after a failure is dropped.
  int writeError = 0;
};

// Writes size characters to the list (large outputs in pieces, each one write).
void WriteToList(ListFile& list, const char* text, size_t size);
