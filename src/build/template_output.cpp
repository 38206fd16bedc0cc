/*
 * Grows the buffer that expansions fill and sends text to the list file; a failure is recorded in
 * the structure passed in.
 */
#include "build/template_output.h"

#include <cstdlib>

#include "platform/files.h"

bool GrowOut(OutBuffer& out, size_t count) {
  size_t capacity = out.capacity < 4096 ? 4096 : out.capacity;
  while (capacity - out.used < count) capacity *= 2;
  // Kept apart from out.data, because a failed realloc leaves the old block allocated.
  char* grown = static_cast<char*>(std::realloc(out.data, capacity));
  if (grown == nullptr) {
    out.failed = true;
    return false;
  }
  out.data = grown;
  out.capacity = capacity;
  return true;
}

void FreeOut(OutBuffer& out) {
  std::free(out.data);
  out = OutBuffer{};
}

void WriteToList(ListFile& list, const char* text, size_t size) {
  if (list.handle == -1 || size == 0 || list.writeError != 0) return;
  size_t done = 0;
  while (done < size) {
    size_t piece = size - done;
    if (piece > 1u << 30) piece = 1u << 30;
    int written = FileWrite(list.handle, text + done, static_cast<int>(piece));
    if (written <= 0) {
      list.writeError = LastFileError();
      // Zero would read as success, so a failure without a code becomes -1.
      if (list.writeError == 0) list.writeError = -1;
      return;
    }
    done += static_cast<size_t>(written);
  }
}

