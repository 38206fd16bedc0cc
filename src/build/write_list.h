// Writing one list's file from the area database and the templates of its
// format, and putting it in place: renamed over the old list, or packed. The
// writing and the rename may run on any thread, for several lists at once;
// what the console is to show about the list is kept with it, for the main
// flow to show in list order (build/build.cpp). Packers run on the main flow.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "build/templates.h"

struct ConfigLine;

// A console line about a list: a message of the language table, its
// attribute and its arguments.
struct ListLine {
  int message = 0;
  uint8_t attribute = 7;
  std::string words[3];
};

enum class ListOutcome : uint8_t {
  Pending,
  Written,  // whole in writtenFile, to be put in place
  InPlace,  // renamed or packed into place
  Failed,   // not created, cut by a failed write, or not put in place (its lines say why)
  Stopped,  // the user stopped the build while it was written; the file is gone
  Skipped,  // not begun: the build was stopped first
};

// One FileList line being built. The writer fills it; the main flow reads the
// outcome once `done` is set, and the lines as they come (under linesLock).
struct ListJob {
  const ConfigLine* line = nullptr;
  int waitsFor = -1;  // an earlier list that must be in place before this one is written
  ListOutcome outcome = ListOutcome::Pending;
  bool inPlace = false;     // written beside its final name, renamed over it
  std::string target;       // inPlace: the file the rename replaces
  std::string writtenFile;  // the file written
  // The main flow writes the list the console shows: its lines go out at once.
  bool live = false;
  std::atomic<bool> fileLinesBegun{false};
  bool written = false;  // its writing has ended (kept under the build's lock)
  bool readDamage = false;  // an area's stored block ended early: the list lacks its files
  std::atomic<bool> done{false};
  std::mutex linesLock;
  std::vector<ListLine> lines;  // kept for the main flow
  size_t linesShown = 0;        // main flow
};

// The word of a configuration line, "" beyond its words.
const char* LineWord(const ConfigLine& line, int index);
// A line about the list: shown at once when the job is live, else kept.
void SayAboutList(ListJob& job, int message, uint8_t attribute, const char* first = "",
                  const char* second = "", const char* third = "");
// Main flow: shows the lines kept since the last call.
void ShowListLines(ListJob& job);
// Writes the list of job.line through writer and sets job.outcome.
void WriteList(ListJob& job, ListWriter& writer);
// Whether the written list goes into place by a rename alone (no packer).
bool RenamedIntoPlace(const ListJob& job);
// Puts the Written list in place, renamed or (on the main flow, with the
// job live) packed; the outcome becomes InPlace or Failed.
void PutListInPlace(ListJob& job);
