#include "platform/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/end_signals.h"

namespace {

// operator new found no memory (a container of the standard library grew).
[[noreturn]] void NoMemoryForNew() { ExitOutOfMemory(0); }

}  // namespace

void ExitOutOfMemory(size_t bytes) {
  // The file being written is removed, the programs started are ended and the
  // log says why, as for SIGTERM; the old database or list stays.
  std::set_new_handler(nullptr);
  CleanUpBeforeEnd();
  char line[96];
  int length = bytes > 0 ? std::snprintf(line, sizeof line, "kestran2: out of memory (%zu bytes more were needed)\n", bytes)
                         : std::snprintf(line, sizeof line, "kestran2: out of memory\n");
  ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(length));
  (void)ignored;
  // A helper thread (reading ahead) ends the process at once: the exit
  // handlers belong to the main flow, which is still at work.
  if (gettid() != getpid()) _exit(2);
  std::exit(2);
}

void EndCleanlyWithoutMemory() { std::set_new_handler(NoMemoryForNew); }

void MapLargeBlocksApart() { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }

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
