// BUILD: writes every configured file list from the area database and the
// templates of its format, then packs it or moves it to its final name.
//
// Lists that do not depend on each other (build/list_order.h) are written side
// by side on the work pool's threads, and renamed into place there once every
// list before them is written. The main flow shows what each list says and
// runs the packers one list after the other in configuration order, so the
// lists, the log and the console are what one thread writing them in turn
// makes. The main flow writes lists too; the list whose turn it is goes on
// the console as it is written. Lists run ahead of their turn by a few at most.
// Esc is asked about where one thread would ask: in the file lines of the list
// whose turn it is; a yes deletes the first list not yet in place.
#include "build/build.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "build/list_order.h"
#include "build/write_list.h"
#include "config/config.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/work_pool.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Lists begun beyond the one whose turn it is, at most: each holds one of the
// files a signal removes (platform/end_signals.h) until it is in place.
constexpr int kMostAhead = 32;

struct BuildRun {
  explicit BuildRun(int count) : jobs(static_cast<size_t>(count)) {}
  std::vector<ListJob> jobs;
  int window = 1;  // lists begun beyond the first whose turn has not ended, at most
  std::thread::id mainFlow;
  std::mutex lock;
  std::condition_variable listDone;   // the main flow waits on it
  std::condition_variable turnEnded;  // helpers wait on it to begin
  std::condition_variable renamed;    // the main flow waits on it to ask about Esc
  int helpersWaiting = 0;             // under lock
  // Under lock: the main flow asks whether to stop (no helper renames a list
  // meanwhile), and the helpers' renames under way (the question waits for them).
  bool asking = false;
  int renaming = 0;
  int turn = 0;          // lists whose turn has ended, in order; changed by the main flow under lock
  int writtenFirst = 0;  // under lock: the lists 0 .. writtenFirst-1 are all written (or ended)
  std::atomic<bool> stop{false};
  int stopAt = -1;  // main flow: the first list the stop left unwritten
  std::vector<std::unique_ptr<ListWriter>> writers;  // under lock
  std::vector<ListWriter*> idleWriters;              // under lock
};

ListJob& JobOf(BuildRun& run, int k) { return run.jobs[static_cast<size_t>(k)]; }

// Under run.lock: whether list k may be begun (or, once stopped, skipped).
bool MayBegin(const BuildRun& run, int k) {
  if (run.stop) return true;
  return run.turn > run.jobs[static_cast<size_t>(k)].waitsFor && k < run.turn + run.window;
}

// Main flow: Esc was pressed while the list whose turn it is was in its file
// lines (where one thread writing the lists asks): asks whether to stop. The
// lists in place by then are kept; the first that is not is deleted. From
// before the question until its answer is acted on no helper renames a list:
// the question clears the Esc the helpers look at before the answer stops them.
void AskToStop(BuildRun& run) {
  {
    std::unique_lock<std::mutex> hold(run.lock);
    run.asking = true;
    run.renamed.wait(hold, [&] { return run.renaming == 0; });
  }
  AskAbort(LangEntry(kLangAskStopBuild));
  PauseWhenTestsAsk("KESTRAN_TEST_ANSWER_PAUSE_MS");
  {
    std::lock_guard<std::mutex> hold(run.lock);
    run.asking = false;
    if (abortRequested == 1) run.stop = true;
  }
  run.turnEnded.notify_all();
}

// Main flow, at the list's turn: what it says, then the written list put in
// place (packed here; renamed here when its writer could not yet).
void EndTurn(ListJob& job) {
  ShowListLines(job);
  job.live = true;  // what comes now goes out at once
  if (job.outcome == ListOutcome::Written) PutListInPlace(job);
  // A list written from a damaged database lacks files: written, yet no success.
  if (job.outcome == ListOutcome::Failed || job.readDamage) MarkCommandFailed();
}

// Whether a list whose turn comes after the user's stop is the one stopped:
// every list not yet in place is.
bool LeftByStop(const BuildRun& run, const ListJob& job) {
  switch (job.outcome) {
    case ListOutcome::Stopped:
    case ListOutcome::Skipped: return true;
    case ListOutcome::Written: return run.stop;
    default: return false;
  }
}

// Main flow: ends, in order, the turns of the lists written so far, up to the
// first the user's stop left out of place.
void EndReadyTurns(BuildRun& run) {
  int count = static_cast<int>(run.jobs.size());
  while (run.turn < count && run.stopAt < 0) {
    ListJob& job = JobOf(run, run.turn);
    if (!job.done) return;
    // Its file lines went by without the console: Esc is asked about now.
    if (!job.live && job.fileLinesBegun && !run.stop && EscapeRequested()) AskToStop(run);
    if (LeftByStop(run, job)) {
      run.stopAt = run.turn;
      return;
    }
    EndTurn(job);
    bool anyWaiting;
    {
      std::lock_guard<std::mutex> hold(run.lock);
      ++run.turn;
      anyWaiting = run.helpersWaiting > 0;
    }
    if (anyWaiting) run.turnEnded.notify_all();
  }
}

// Main flow: waits a little for the list whose turn it is, showing what it
// says as it is written and asking about Esc once it is in its file lines.
void WaitForTurn(BuildRun& run) {
  int count = static_cast<int>(run.jobs.size());
  int turn = run.turn;
  {
    std::unique_lock<std::mutex> hold(run.lock);
    run.listDone.wait_for(hold, kPollInterval, [&] { return turn >= count || JobOf(run, turn).done; });
  }
  if (turn >= count || run.stopAt >= 0) return;
  ListJob& job = JobOf(run, turn);
  ShowListLines(job);
  bool escape = EscapeRequested();  // also takes in the window's keys
  if (escape && !job.done && job.fileLinesBegun && !run.stop) AskToStop(run);
}

ListWriter* TakeWriter(BuildRun& run) {
  std::lock_guard<std::mutex> hold(run.lock);
  if (run.idleWriters.empty()) {
    run.writers.push_back(std::make_unique<ListWriter>());
    run.idleWriters.push_back(run.writers.back().get());
  }
  ListWriter* writer = run.idleWriters.back();
  run.idleWriters.pop_back();
  return writer;
}

void GiveBackWriter(BuildRun& run, ListWriter* writer) {
  std::lock_guard<std::mutex> hold(run.lock);
  run.idleWriters.push_back(writer);
}

// Under run.lock: list k's writing has ended. True when it may be renamed
// into place now: every list before it is written, and no Esc waits for its
// question nor is being asked about (that may stop this list yet); the rename
// is then counted as under way.
bool NoteWritten(BuildRun& run, int k) {
  int count = static_cast<int>(run.jobs.size());
  JobOf(run, k).written = true;
  while (run.writtenFirst < count && JobOf(run, run.writtenFirst).written) ++run.writtenFirst;
  ListJob& job = JobOf(run, k);
  bool renameNow = job.outcome == ListOutcome::Written && RenamedIntoPlace(job) && run.writtenFirst > k &&
                   !run.stop && !run.asking && KeyState.escPressed == 0;
  if (renameNow) ++run.renaming;
  return renameNow;
}

// Writes list k, on whichever thread took it; the main flow meanwhile ends
// the turns of earlier lists, helpers wait until they may begin.
void WriteInTurn(BuildRun& run, int k) {
  ListJob& job = JobOf(run, k);
  bool onMainFlow = std::this_thread::get_id() == run.mainFlow;
  if (onMainFlow) {
    while (true) {
      EndReadyTurns(run);
      {
        std::lock_guard<std::mutex> hold(run.lock);
        if (MayBegin(run, k)) break;
      }
      WaitForTurn(run);
    }
  } else {
    std::unique_lock<std::mutex> hold(run.lock);
    ++run.helpersWaiting;
    run.turnEnded.wait(hold, [&] { return MayBegin(run, k); });
    --run.helpersWaiting;
  }
  if (run.stop) {
    job.outcome = ListOutcome::Skipped;
  } else {
    job.live = onMainFlow && run.turn == k;
    ListWriter* writer = TakeWriter(run);
    writer->stop = &run.stop;
    writer->asksOnEscape = job.live;
    writer->fileLinesBegun = &job.fileLinesBegun;
    WriteList(job, *writer);
    GiveBackWriter(run, writer);
  }
  bool renameNow;
  {
    std::lock_guard<std::mutex> hold(run.lock);
    renameNow = NoteWritten(run, k);
  }
  // A stop answered in the list's own file lines: the helpers waiting to begin
  // are woken to skip their lists (the stop came before the lock just taken).
  if (onMainFlow && run.stop) run.turnEnded.notify_all();
  if (renameNow) PutListInPlace(job);
  {
    std::lock_guard<std::mutex> hold(run.lock);
    job.done = true;
    if (renameNow) --run.renaming;
  }
  if (renameNow) run.renamed.notify_all();
  if (!onMainFlow) run.listDone.notify_one();
  if (onMainFlow) EndReadyTurns(run);
}

void WriteListRange(void* context, int begin, int end) {
  BuildRun& run = *static_cast<BuildRun*>(context);
  for (int k = begin; k < end; ++k) WriteInTurn(run, k);
}

// Main flow, every list taken: ends turns while helpers write the last lists
// (which may wait for that); false once every list is written.
bool EndTurnsWhileWritten(void* context) {
  BuildRun& run = *static_cast<BuildRun*>(context);
  EndReadyTurns(run);
  bool allDone = true;
  for (const ListJob& job : run.jobs) allDone = allDone && job.done;
  if (allDone) return false;
  WaitForTurn(run);
  return true;
}

// Main flow, every list done: the first list the stop left out of place is
// deleted and said to be stopped, and so are, unseen, the later ones not in
// place. A later list its writer had put in place before the stop came is
// kept, and what it said is shown.
void EndStoppedBuild(BuildRun& run) {
  for (size_t k = static_cast<size_t>(run.stopAt); k < run.jobs.size(); ++k) {
    ListJob& job = run.jobs[k];
    if (job.outcome == ListOutcome::Written) FileDelete(job.writtenFile.c_str());
    if (static_cast<int>(k) == run.stopAt) {
      ShowListLines(job);
      FormatMessage(messageBuffer, LangEntry(kLangBuildStopped), LineWord(*job.line, 1));
      ConsoleWrite(messageBuffer, 7);
    } else if (job.outcome == ListOutcome::InPlace || job.outcome == ListOutcome::Failed) {
      EndTurn(job);
    }
  }
}

}  // namespace

void BuildLists() {
  int count = Config.fileLists.count;
  if (count <= 0) return;
  BuildRun run(count);
  std::vector<int> waitsFor = ListsWaitedFor(Config.fileLists);
  for (int k = 0; k < count; ++k) {
    JobOf(run, k).line = &Config.fileLists.lines[k];
    JobOf(run, k).waitsFor = waitsFor[static_cast<size_t>(k)];
  }
  run.window = std::min(kMostAhead, 4 * WorkThreadCount());
  run.mainFlow = std::this_thread::get_id();
  RunSideBySide(count, 1, WriteListRange, &run, EndTurnsWhileWritten);
  EndReadyTurns(run);
  if (run.stopAt >= 0) EndStoppedBuild(run);
  if (run.stop) abortRequested = 0;
  for (auto& writer : run.writers) ReleaseListWriter(*writer);
}
