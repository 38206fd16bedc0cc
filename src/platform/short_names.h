// 8.3 aliases for long names, as the long-name file systems of DOS made them.
#pragma once
#include <string>
#include <vector>

struct DirTable;

// True when name (CP866) is a valid 8.3 name: 1-8 valid characters, and
// optionally one "." with 1-3 more (letters of either case).
bool IsShortName(const char* name);

// Gives every entry that needs one its alias: the first six valid characters
// of the base name in capitals, "~", a number from 1 among the entries that
// share those six characters in their order, "." and the first three valid
// characters of the extension in capitals ("_" stands for a stem of no valid
// character). A number whose alias equals a name of the directory (long or
// short, any case) or an alias given before is passed over, so aliases are
// unique within the directory.
void MakeShortNames(DirTable* table);

// The alias MakeShortNames gives the name (nameLength bytes) with the number
// whose decimal digits are given (1 to 7 of them, as they stand): the stem cut
// to leave room for "~" and the digits, then the extension. Written to out
// (13 bytes, zero-terminated); returns its length. A record whose alias is
// this one holds only the digits.
int NumberedShortName(const char* name, int nameLength, const char* digits, int digitCount, char* out);
