// Texts longer than the cells they are shown in: every cut is shown as a cut,
// an ellipsis mark (three dots) in the cell where the text goes on. A list
// whose rows all begin alike keeps each row's end, where they differ; other
// texts keep their start and their end around a mark in the middle. A row whose
// cut would look like another row's shows the part from where the two differ
// instead. A text being edited shows the part around its caret, marked at each
// side it goes on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A text as its cells show it: the characters, and the cells that show the mark.
struct CutText {
  std::string cells;        // one character a cell; a marked cell holds a blank
  int leftMark = -1;        // the cell of the mark where the text goes on to the left, -1 none
  int rightMark = -1;       // the same to the right, or in the middle
};

enum class CutKeep { End, Middle };

// The text in at most columns cells: whole when it fits, else cut as keep says.
CutText CutToColumns(const std::string& text, int columns, CutKeep keep);
// Row row of rows in at most columns cells, cut as keep says unless that cut
// looks like the one of another row (of sameColumns cells, the width the other
// rows are shown in): then from the first character it shares with none of
// those rows, after a mark, with a mark at the end when the rest is cut too.
CutText CutRowApart(const std::vector<std::string>& rows, size_t row, int columns, int sameColumns,
                    CutKeep keep);
// The part of a text scrolled to first, in at most columns cells, with a mark at
// each side where the text goes on, except in a cell next to the caret (column
// caret of the text, -1 for none), whose character stays readable there.
CutText ScrolledToColumns(const std::string& text, int first, int columns, int caret);
// How many characters every one of the texts begins with (0 for fewer than two).
size_t SharedStart(const std::vector<std::string>& texts);

// Draws the cells at (x, y) in view coordinates, 8 pixels a cell, marks included.
void DrawCutText(int x, int y, const CutText& text, uint32_t colour);
