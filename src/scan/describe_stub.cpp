// Placeholder until the real operation lands; its owner deletes this file.
#include "scan/describe.h"
void DescribeFile() {}
void ReadTextDescription(const char*) {}
