// Packer and unpacker entries in a dialog's working copy.
#include "editor/archiver_entries.h"

// Edits a dialog's working copy of one of Config's archiver lists; Config itself changes only
// through StoreArchiverEntries. Words 0 to 2 of an entry are fixed fields, so argument n is word 3
// + n, and the argument functions refuse with -1 before they change anything.
WorkingLines CopyArchiverEntries(ConfigList ConfigRecord::*list) {
  return CopyConfigLines(list, kArchiverFields);
}

void StoreArchiverEntries(ConfigList ConfigRecord::*list, const WorkingLines& entries) {
  StoreConfigLines(list, entries, kArchiverFields);
}

int AddArchiverEntry(WorkingLines& entries) {
  return InsertWorkingLine(entries, static_cast<int>(entries.size()), NewWorkingLine({"None", "", ""}));
}

int ArgumentCount(const WorkingLine& entry) {
  int count = static_cast<int>(entry.words.size()) - kArchiverFields;
  return count > 0 ? count : 0;
}

int InsertArgument(WorkingLine& entry, int at, const char* text) {
  if (static_cast<int>(entry.words.size()) >= kMaxLineWords) return -1;
  // An index equal to the count appends: with two arguments, 0 to 2 are accepted.
  if (at < 0 || at > ArgumentCount(entry)) return -1;
  while (static_cast<int>(entry.words.size()) < kArchiverFields) entry.words.emplace_back();
  entry.words.insert(entry.words.begin() + kArchiverFields + at, text != nullptr ? text : "");
  return 0;
}

int DeleteArgument(WorkingLine& entry, int at) {
  if (at < 0 || at >= ArgumentCount(entry)) return -1;
  entry.words.erase(entry.words.begin() + kArchiverFields + at);
  return 0;
}

int ResetArguments(WorkingLine& entry) {
  if (ArgumentCount(entry) == 0) return -1;
  entry.words.resize(kArchiverFields);
  return 0;
}
