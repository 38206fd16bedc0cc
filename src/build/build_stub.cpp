// Placeholder until the real operation lands; its owner deletes this file.
#include "build/build.h"
void BuildLists() {}
