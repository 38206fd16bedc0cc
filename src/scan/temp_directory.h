// The temporary directory where unpackers put description files.
#pragma once

// Deletes everything inside directory, recursively, leaving the directory itself.
// Refuses (does nothing, returns -1) when the directory is not safe to clear.
int ClearTempDirectory(const char* directory);
// The same for a directory TempPathIsSafe accepted at the start of the run: SCAN
// checks once before its walk and then empties TempPath after every new file,
// where repeating the path checks would cost more than the emptying.
int ClearCheckedTempDirectory(const char* directory);
// 1 when path may be made and cleared: set, not "/", not the home directory, not
// the working directory or an ancestor, not an area directory or an ancestor;
// and when it exists, a real directory (no symbolic link) of this user that
// no other user can write into.
int TempPathIsSafe(const char* path);
// The language entry that says why path may not be TempPath, -1 when it may.
int TempPathProblem(const char* path);

// The working directory is TempPath only where a description needs it (an
// unpacker runs, or a description file is read): a rule with a fixed text
// costs no directory change and no emptying.
// Makes TempPath the working directory for the rest of the current file.
void EnterTempPath();
// Makes an unpacker's directory inside TempPath the working directory for the
// rest of the current file, in TempPath's place.
void EnterUnpackDirectory(const char* directory);
// Back to the start directory if TempPath was entered.
void LeaveTempPath();
// Empties TempPath after a new file when something may have been put into it
// since it was last emptied: it was entered, or SCAN has not emptied it yet.
// The unpackers' own directories are left to them (they empty their own).
int ClearUsedTempDirectory(const char* directory);
// At the start of a SCAN: TempPath may hold anything, so the first new file
// empties it.
void ForgetTempDirectoryState();
