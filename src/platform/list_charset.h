// The character sets a file list can be written in. Every text inside the
// program is CP866; a list is converted only as it is written.
#pragma once
#include <cstddef>
#include <cstdint>

enum class ListCharset : uint8_t { Cp866, Cp437, Utf8, Html };

// The set a FileList line's sixth word names ("CP866", "CP437", "UTF8",
// "HTML", any letter case, UTF-8 too; empty or absent is CP866). False for
// another word.
bool ListCharsetByName(const char* word, ListCharset* set);

// The most bytes one CP866 character becomes in any list set.
constexpr size_t kListCharsetMaxBytes = 3;

// Converts length CP866 bytes of a list into out (room for
// length * kListCharsetMaxBytes bytes): HTML and UTF8 as UTF-8, CP437 through
// the characters both sets share. Controls (line breaks) and ASCII stay as
// they are, but for HTML only the tab, line feed, form feed and carriage
// return of the controls; a character the set cannot hold becomes "?" and is
// added to *replaced. Returns the bytes written. CP866 is copied.
size_t ConvertListText(ListCharset set, const char* text, size_t length, char* out, uint64_t* replaced);
