// Directories of small ZIP archives for the unpacking benchmarks, written
// directly (stored members, no compression) so that thousands are made in a
// moment.
#pragma once
#include <string>

// Makes directory with count archives "Archive NNNNN.zip", each holding a
// FILE_ID.DIZ with its own text; kept when it already holds them all.
void MakeZipDirectory(const std::string& directory, int count);
