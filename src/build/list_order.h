// The order lists keep among themselves when they are written side by side.
#pragma once
#include <vector>

struct ConfigList;

// For each FileList line, the last earlier line that must be in place
// (written, renamed or packed) before its writing may begin; -1 for none.
// Two lists depend on each other when one writes a file the other writes or
// reads (its list file and that file's ".new", its final file, the area
// database; by their directories with links resolved and their names, letter
// case aside), or when the earlier one's packer may reach the later one's files:
// a word of its command with a wildcard or a blank, a directory, or the name
// of one of them.
std::vector<int> ListsWaitedFor(const ConfigList& fileLists);
