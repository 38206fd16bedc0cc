// Placeholder until the real operation lands; its owner deletes this file.
#include "scan/scan.h"
void ClearTempDirectory(const char*) {}
