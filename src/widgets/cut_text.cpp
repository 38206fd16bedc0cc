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

}  // namespace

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
