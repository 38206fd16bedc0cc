// Placeholder until the real operation lands; its owner deletes this file.
#include "scan/area_database.h"
AreaRecord* areaItems[kAreaCapacity];
int areaItemCount = 0;
FileRecord** areaFiles = nullptr;
void LoadAreaDatabase() {}
int LoadAreaFiles(int, int) { return -1; }
void FreeFileRecord(FileRecord*) {}
