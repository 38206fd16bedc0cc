// The one way the editor's dialogs store a change of the configuration: the
// would-be configuration is checked, written as kestran2.dat and, updated in
// place, as kestran2.cfg (so that COMPILE of the text gives the same bytes),
// both through temporary files, and read back so that the loading's
// post-processing (tosser import, area database) follows the new values.
#pragma once
#include <string>

// What a dialog puts into Config from its working copy.
using ConfigChange = void (*)(const void* workingCopy);

constexpr int kApplySaved = 0;
constexpr int kApplySavedNotReread = 1;  // written, but the read-back failed
constexpr int kApplyRefused = -1;        // nothing stored; Config as it was

// Changes Config by change(workingCopy) and stores the result in file.
// kApplySaved: written and read back. kApplyRefused: the result cannot be
// stored (a text too long for its field, a list beyond its capacity, an unsafe
// TempPath) or the file could not be written; Config has its old values and
// the files are as they were. kApplySavedNotReread: Config keeps the values
// written. Whenever it is not kApplySaved, notice holds the text for the user
// and the log has it; after kApplySaved it holds what COMPILE would tell of the
// text (unknown keys, a format without templates ...), or nothing. The text
// file is file with ".cfg" for ".dat". The first save of a run keeps the files
// it replaces as file + ".bak".
int ApplyConfigChange(ConfigChange change, const void* workingCopy, std::string& notice,
                      const char* file = "kestran2.dat");

// The guard of the editor against overwriting an edit of kestran2.cfg made by
// hand while it runs: WatchTextConfig remembers the text as the editor's
// configuration was read (GRAPH's start, Run > Compile); a save then refuses
// when the text changed since, and remembers the text it wrote.
void WatchTextConfig(const char* textFile = "kestran2.cfg");
void StopWatchingTextConfig();
// While watched: the text as it is now becomes the one the editor read.
void RewatchTextConfig();

// The next save counts as the first of the run again (for tests).
void ForgetConfigBackup();
