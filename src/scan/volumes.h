// Multi-volume archives: the Unpack line that claims a file's extension and the
// names of the volumes of its group.
#pragma once
#include "scan/describe.h"

constexpr int kVolumeExtensionSize = 64;

// Index in Config.unpacks of the first line whose volume pattern (word 1, "?"
// matching a digit) matches extension, or whose archive type (word 0) equals
// it; -1 when no line does.
int FindVolumeLine(const char* extension);
// The extension of volume k of the line: word 0 for k = -1, else the pattern
// with its "?" after the last "." made "0" and k's digits written over its end
// (.R?? gives .R00, .R01 ... .R10). -1 when k does not fit the pattern.
int VolumeExtension(int line, int k, char* out);
// How many volumes, from k = -1 on without a gap, exist beside the file (its
// directory and base name).
int CountVolumes(const DescribedFile& file, int line);
// Builds the file's directory + base name + extension into out (kMaxHostPath
// bytes); -1 when it does not fit.
int VolumePath(const DescribedFile& file, const char* extension, char* out);
