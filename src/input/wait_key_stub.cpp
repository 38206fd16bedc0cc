// Placeholder until the real operation lands; its owner deletes this file.
#include "input/keyboard.h"
void WaitForAnyKey() {}
