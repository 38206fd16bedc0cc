// The two text formats in which other programs keep the descriptions of a
// directory's files beside them:
//  - files.bbs: an entry line starts at column 0 with the name (a name in
//    double quotes may hold blanks), an optional download counter in brackets
//    ("[03]"), then the description; lines that start with blanks (optionally
//    followed by "|" or "+") continue the entry above. A line starting with "-"
//    and an empty line are no entries and end the entry above; lines starting
//    with blanks before any entry are passed over.
//  - descript.ion: "name description" or "\"long name\" description" per line;
//    a description ending in the bytes 04h C2h holds its line breaks as the two
//    characters "\n".
// Lines end at a line feed (a carriage return before it is dropped); the text
// ends at its length or at a DOS end-of-file byte (1Ah).
#pragma once
#include <cstdint>

enum class ListFormat { kFilesBbs, kDescriptIon };

// One entry: where its name and the first line of its description lie in the text.
struct ListEntry {
  uint32_t nameStart;
  uint32_t nameLength;
  uint32_t descriptionStart;  // on the entry line, after the name and counter
};

// The length of the text up to its end-of-file byte.
uint32_t ListTextLength(const char* text, uint32_t length);
// Finds the next entry at or after *at; moves *at past its line. 1 when one
// was found, 0 at the end of the text.
int NextListEntry(ListFormat format, const char* text, uint32_t length, uint32_t* at, ListEntry* entry);
// The entry's description: its lines separated by carriage return and line
// feed, tabs, zero bytes and stray carriage returns as blanks, trailing blanks
// of each line and trailing line breaks removed, at most capacity - 1 bytes.
// Returns the length written (out is zero-terminated).
int ListEntryDescription(ListFormat format, const char* text, uint32_t length, const ListEntry& entry,
                         char* out, int capacity);
