// Checks of a loaded text configuration as a whole: what it names must exist.
#pragma once

// Notes (config_notices.h) a configuration without any area, and each FileList
// entry whose format names no template line or whose selector names no area;
// fileListLines holds the physical line of each FileList entry.
void CheckConfigMeaning(const char* file, const int* fileListLines);
