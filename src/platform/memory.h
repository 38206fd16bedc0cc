// Small allocations the program cannot go on without (a configuration word, a
// language entry): memory, or the end of the run with one line on stderr and
// exit status 2. The databases and lists on disk stay as they were, since each
// is replaced only after it was written whole. Allocations whose size the input
// decides are checked where they are made instead (see CONTRIBUTING.md).
#pragma once
#include <cstddef>

void* AllocateOrExit(size_t bytes);
void* ReallocateOrExit(void* block, size_t bytes);
// What AllocateOrExit does when the host has no memory left for bytes (0:
// not known): the clean-up of an ended run (end_signals.h), one line on stderr
// and in the log, exit status 2.
[[noreturn]] void ExitOutOfMemory(size_t bytes);
// The same for every allocation through operator new (the containers of the
// standard library), instead of an uncaught std::bad_alloc.
void EndCleanlyWithoutMemory();
// Blocks of kLargeBlockBytes or more (the tables of a big directory, the
// record blocks) are mapped from the host each on its own and go back to it
// when freed. The allocator would otherwise raise that bound to the largest
// block freed so far and serve the next big tables from its heaps, which keep
// what was freed there (a table a helper thread made stays in that thread's
// heap), so the peak of a run grows by the tables it has already let go.
constexpr int kLargeBlockBytes = 256 * 1024;
void MapLargeBlocksApart();
