// Directory tables read ahead on the work pool's helpers: a walk names the
// directories it will search next, in the order it will search them, and the
// long-name search takes each table ready made when its turn comes.
#pragma once
#include <string>
#include <vector>

#include "platform/dir_search.h"

// A directory as the long-name search for directories reads it, the status of
// its files included unless they are many.
struct AheadTable {
  DirTable table;
  std::vector<UnlistableEntry> unlistable;
  bool detailsRead = false;
  bool filesLeft = false;  // a large directory: its directories alone (ReadDirectory)
};

// Gives the table read ahead for directory (CP866, ending in "/") when the
// walk expected it; waits while a helper is reading it. The directories
// expected before it are forgotten. false when there is none (not expected,
// not read, or read too long ago): the caller reads the directory itself, and
// when *readHere says no helper came to it, hands the table to ExpectBelow.
bool TakeAheadTable(const std::string& directory, AheadTable* table, bool* readHere);
// The walk below a directory expected and read by the caller, from its
// table: the subdirectories it enters come next.
void ExpectBelow(const std::string& directory, const DirTable& table);
