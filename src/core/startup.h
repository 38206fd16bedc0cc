// Process start: start-up screen, configuration, log, language table, dispatch.
#pragma once
#include "platform/files.h"

// A working directory longer than the host's longest path stops start-up.
extern char startDir[kMaxHostPath];  // the working directory at start
extern int guiActive;                // 1 while the graphical editor runs

// The start-up sequence: screen, configuration, log, language, font, cursor.
// 0, or -1 when neither configuration file nor the language file could be read,
// or the working directory cannot be held in startDir (the status lines stay
// on the screen; the caller ends with exit code 1).
int StartUp();
// The usage screen through the console (which must be open), then a key.
void PrintUsage();
// main: start-up, temporary directory, the command; returns the exit code.
int KestranMain(int argc, char** argv);
