// The working copy of the Format dialog: the five template kinds, each a list
// of (format name, template text) lines.
#pragma once
#include "editor/working_lines.h"

constexpr int kFormatColumns = 5;  // BegList, EndList, BegArea, CntArea, EndArea

struct FormatLines {
  WorkingLines columns[kFormatColumns];
};

// Its key as the configuration spells it ("BegList" ...).
const char* FormatColumnKey(int column);

FormatLines CopyFormatLines();
// Puts the working copy (a FormatLines) into Config.
void StoreFormatLines(const void* lines);

// A line "NONE" with an empty text before at; -1 at 100 lines or at outside.
int InsertFormatLine(FormatLines& lines, int column, int at);
// -1 when the column holds no line at.
int DeleteFormatLine(FormatLines& lines, int column, int at);
