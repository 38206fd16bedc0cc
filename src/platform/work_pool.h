// A small pool of threads that share out one job of independent items: the
// status reads of a directory's files, say. The caller takes part in every
// job, so a job runs even where no helper thread could be made. Between jobs
// the helpers run tasks handed to them to do aside (reading ahead).
//
// Thread rules: RunSideBySide and RunAside are called from one thread at a
// time (the main flow). work runs on the caller and on the helpers at once,
// each call with its own range of items; it must write only what belongs to
// its items and, on a helper, call nothing that is not safe on any thread (no
// console, no log); an aside task keeps to the same rules. Helpers block every
// signal, so the program's signal handlers run on the main flow.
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
// Once no range is left to take, the caller calls waiting(context), when
// given, again and again while helpers still work (for work of its own that
// they may wait for), until it returns false; it should not return at once
// while it returns true.
void RunSideBySide(int count, int block, void (*work)(void* context, int begin, int end), void* context,
                   bool (*waiting)(void* context) = nullptr);

// Hands task(context) to a helper, to run once when one is free; the caller
// does not wait for it (the task tells its own end). A job of RunSideBySide
// goes before waiting tasks. false when no helper thread can take it (one
// processor, or too many tasks waiting): then it never runs.
bool RunAside(void (*task)(void* context), void* context);
