/*
 * Wraps malloc and realloc so that a null result ends the process, and callers can use the
 * returned block without a check.
 */
#include "platform/memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void ExitOutOfMemory(size_t bytes) {
  char line[96];
  int length = std::snprintf(line, sizeof line, "kestran2: out of memory (%zu bytes more were needed)\n", bytes);
  ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(length));
  (void)ignored;
  std::exit(2);
}

// bytes must not be 0: malloc may then return null, which counts as exhaustion here.
void* AllocateOrExit(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) ExitOutOfMemory(bytes);
  return block;
}

void* ReallocateOrExit(void* block, size_t bytes) {
  void* grown = std::realloc(block, bytes);
  if (grown == nullptr) ExitOutOfMemory(bytes);
  return grown;
}
