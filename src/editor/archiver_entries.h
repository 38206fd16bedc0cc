// The entries of the Packers and Unpackers dialogs: a name (w0), the volume
// pattern (w1), the program (w2) and its arguments (w3 ...), at most ten words.
#pragma once
#include "editor/working_lines.h"

constexpr int kArchiverFields = 3;  // name, volume pattern, program: shown for every entry
constexpr int kArchiverMaxArguments = kMaxLineWords - kArchiverFields;

// The working copy of packs or unpacks, every entry with at least the three fields.
WorkingLines CopyArchiverEntries(ConfigList ConfigRecord::*list);
void StoreArchiverEntries(ConfigList ConfigRecord::*list, const WorkingLines& entries);

// Appends the new entry "None", "", ""; -1 at 100 entries.
int AddArchiverEntry(WorkingLines& entries);

int ArgumentCount(const WorkingLine& entry);
// Inserts text as argument at (0 ... ArgumentCount); -1, changing nothing, when
// the entry has ten words or at is outside.
int InsertArgument(WorkingLine& entry, int at, const char* text);
// Deletes argument at; -1 when there is none.
int DeleteArgument(WorkingLine& entry, int at);
// Drops every argument; -1 when there was none.
int ResetArguments(WorkingLine& entry);
