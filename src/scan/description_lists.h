// Descriptions that other programs keep beside the files: the files.bbs or
// descript.ion (any letter case) of a directory, each read at most once per
// directory in a SCAN and looked up by name in constant time.
#pragma once

#include "scan/description_list_text.h"

// The description that the directory's list in this format (directory
// absolute, ending in "/") gives the file name (compared as CompareNoCase
// does; the first of several entries for one name counts), in out
// (capacity bytes, zero-terminated). 1 when the list has an entry for the
// name, 0 when the list or the entry is missing.
int FindListedDescription(ListFormat format, const char* directory, const char* name, char* out,
                          int capacity);
// Frees the lists read; SCAN calls it when it ends.
void ForgetListedDescriptions();
