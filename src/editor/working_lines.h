// The working copy a configuration dialog edits: the lines of one list of
// Config as plain texts, made when the dialog opens, changed by its controls
// and put back into Config by Apply. Nothing in Config changes before that.
#pragma once
#include <string>
#include <vector>

#include "config/config.h"

struct WorkingLine {
  std::vector<std::string> words;
  // The words the line has in Config, or was made with. A word the copy added
  // to reach the fields a dialog shows is stored only once it, or a word after
  // it, holds text: an entry that was not touched is stored as it was.
  int storedWords = 0;
};
using WorkingLines = std::vector<WorkingLine>;

// A copy of the list's lines. Lines of a variable kind keep their word count
// and get empty words up to shownWords; a fixed kind has all its words.
// Area lines: only those of Area lines, not the imported ones.
WorkingLines CopyConfigLines(ConfigList ConfigRecord::*list, int shownWords = 0);

// Replaces the list's lines in Config by the working copy (every old text is
// freed); the words past storedWords that are still empty at the end of a
// line's shown words are left out. The caller checks the count first.
void StoreConfigLines(ConfigList ConfigRecord::*list, const WorkingLines& lines, int shownWords = 0);

// A line of words, all counted as stored (a new entry).
WorkingLine NewWorkingLine(std::vector<std::string> words);

// Inserts the line at position at (0 ... size); -1, changing nothing, when the
// list holds kListCapacity lines or at is outside.
int InsertWorkingLine(WorkingLines& lines, int at, WorkingLine line);
// Deletes line at; -1 when there is none.
int DeleteWorkingLine(WorkingLines& lines, int at);
// Whether at names a line.
inline bool HasLine(const WorkingLines& lines, int at) {
  return at >= 0 && at < static_cast<int>(lines.size());
}
