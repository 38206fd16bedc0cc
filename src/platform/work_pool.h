// A small pool of threads that share out one job of independent items: the
// status reads of a directory's files, say. The caller takes part in every
// job, so a job runs even where no helper thread could be made.
//
// Thread rules: RunSideBySide is called from one thread at a time (the main
// flow). work runs on the caller and on the helpers at once, each call with
// its own range of items; it must write only what belongs to its items and
// call nothing that is not safe on any thread (no console, no log). Helpers
// block every signal, so the program's signal handlers run on the main flow.
#pragma once

// Most threads a job uses, the caller included.
constexpr int kMostWorkThreads = 8;

// Threads a job may use, the caller included: the processors this process
// may run on, at most kMostWorkThreads, at least 1.
int WorkThreadCount();

// Calls work(context, begin, end) for consecutive ranges of at most block
// items that together cover 0 .. count-1, each item once, side by side on up
// to WorkThreadCount() threads; returns when every range is done. Helpers are
// made on first use and kept; one that cannot be made leaves fewer.
void RunSideBySide(int count, int block, void (*work)(void* context, int begin, int end), void* context);
