// Placeholder until the real operation lands; its owner deletes this file.
#include "scan/describe.h"
void TypeDescription(char* output, int) { output[0] = 0; }
