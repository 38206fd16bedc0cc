// Placeholder until the real operation lands; its owner deletes this file.
#include "input/keyboard.h"
void InstallKeyboard() {}
void RemoveKeyboard() {}
void InstallTimerHook() {}
void RemoveTimerHook() {}
