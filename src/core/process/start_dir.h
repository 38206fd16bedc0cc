// The working directory at start, stored by start-up and read wherever a
// relative path is taken from it (SCAN, the unpackers, the file-browse dialog).
#pragma once
#include "platform/files.h"

// A working directory longer than the host's longest path stops start-up.
extern char startDir[kMaxHostPath];
