// The temporary directory where unpackers put description files.
#pragma once

// Deletes everything inside directory, recursively, leaving the directory itself.
// Refuses (does nothing, returns -1) when the directory is not safe to clear.
int ClearTempDirectory(const char* directory);
// 1 when path may be made and cleared: set, not "/", not the home directory, not
// the working directory or an ancestor, not an area directory or an ancestor.
int TempPathIsSafe(const char* path);
