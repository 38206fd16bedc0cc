// Cutting texts to their cells and drawing the ellipsis mark.
#include "widgets/cut_text.h"

#include <algorithm>

#include "graphics/font.h"
#include "graphics/primitives.h"

namespace {

constexpr int kCell = 8;

// Three dots on the line the font's full stop sits on.
void DrawMark(int x, int y, uint32_t colour) {
  for (int dot : {1, 3, 5}) FillRect(x + dot, y + 10, x + dot, y + 11, colour);
}

// Whether two texts cut as keep says in columns cells look the same.
bool SameCut(const std::string& a, const std::string& b, int columns, CutKeep keep) {
  int aSize = static_cast<int>(a.size()), bSize = static_cast<int>(b.size());
  if (aSize <= columns || bSize <= columns) return a == b;
  if (columns == 0) return true;
  int kept = columns - 1;
  int head = keep == CutKeep::End ? 0 : kept / 2, tail = kept - head;
  return a.compare(0, head, b, 0, head) == 0 && a.compare(aSize - tail, tail, b, bSize - tail, tail) == 0;
}

size_t SharedLength(const std::string& a, const std::string& b) {
  size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  return same;
}

// The text from its character at from on, after a mark, in columns cells.
CutText CutFrom(const std::string& text, size_t from, int columns) {
  int rest = static_cast<int>(text.size() - from);
  if (rest + 1 <= columns || columns < 3) return CutToColumns(text, columns, CutKeep::End);
  CutText cut;
  cut.cells.assign(1, ' ');
  cut.cells.append(text, from, static_cast<size_t>(columns - 2));
  cut.cells.push_back(' ');
  cut.leftMark = 0;
  cut.rightMark = columns - 1;
  return cut;
}

}  // namespace

CutText CutRowApart(const std::vector<std::string>& rows, size_t row, int columns, int sameColumns,
                    CutKeep keep) {
  const std::string& text = rows[row];
  columns = std::max(0, columns);
  sameColumns = std::max(0, sameColumns);
  if (static_cast<int>(text.size()) <= columns) return CutToColumns(text, columns, keep);
  size_t from = 0;
  bool alike = false;
  for (size_t other = 0; other < rows.size(); ++other) {
    if (other == row || rows[other] == text || !SameCut(rows[other], text, sameColumns, keep)) continue;
    alike = true;
    from = std::max(from, SharedLength(rows[other], text));
  }
  if (!alike || from == 0) return CutToColumns(text, columns, keep);
  return CutFrom(text, from, columns);
}

CutText CutToColumns(const std::string& text, int columns, CutKeep keep) {
  CutText cut;
  columns = std::max(0, columns);
  if (static_cast<int>(text.size()) <= columns) {
    cut.cells = text;
    return cut;
  }
  if (columns == 0) return cut;
  int kept = columns - 1;
  if (keep == CutKeep::End) {
    // The last columns characters, the first of them giving its cell to the mark.
    cut.cells = text.substr(text.size() - columns);
    cut.cells[0] = ' ';
    cut.leftMark = 0;
    return cut;
  }
  int head = kept / 2, tail = kept - head;
  cut.cells = text.substr(0, head) + " " + text.substr(text.size() - tail);
  cut.rightMark = head;
  return cut;
}

CutText ScrolledToColumns(const std::string& text, int first, int columns, int caret) {
  CutText cut;
  int length = static_cast<int>(text.size());
  first = std::clamp(first, 0, length);
  columns = std::max(0, columns);
  cut.cells = text.substr(first, columns);
  int shown = static_cast<int>(cut.cells.size());
  // The cells next to the caret: the characters Backspace and Delete take.
  auto clearOfCaret = [&](int cell) { return caret < 0 || (cell != caret - first && cell != caret - first - 1); };
  if (first > 0 && shown > 0 && clearOfCaret(0)) {
    cut.cells[0] = ' ';
    cut.leftMark = 0;
  }
  if (first + shown < length && shown > 1 && clearOfCaret(shown - 1)) {
    cut.cells[shown - 1] = ' ';
    cut.rightMark = shown - 1;
  }
  return cut;
}

size_t SharedStart(const std::vector<std::string>& texts) {
  if (texts.size() < 2) return 0;
  size_t shared = texts[0].size();
  for (const std::string& text : texts) {
    size_t same = 0;
    while (same < shared && same < text.size() && text[same] == texts[0][same]) ++same;
    shared = same;
  }
  return shared;
}

void DrawCutText(int x, int y, const CutText& text, uint32_t colour) {
  DrawText(x, y, text.cells.c_str(), colour, 0, 1, 1);
  if (text.leftMark >= 0) DrawMark(x + kCell * text.leftMark, y, colour);
  if (text.rightMark >= 0) DrawMark(x + kCell * text.rightMark, y, colour);
}
