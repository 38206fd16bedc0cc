// Placeholder until the real operation lands; its owner deletes this file.
#include "scan/temp_directory.h"
int ClearTempDirectory(const char*) { return -1; }
int TempPathIsSafe(const char*) { return 0; }
