// Placeholder until the real operation lands; its owner deletes this file.
#include "config/compile.h"
void Compile() {}
