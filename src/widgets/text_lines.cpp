#include "widgets/text_lines.h"

#include <algorithm>
#include <cstring>

namespace {

// Length of the break at text[at] (a CR LF pair counts as one break), 0 when none.
int BreakLength(const char* text, size_t at, size_t length) {
  if (at >= length) return 0;
  if (text[at] == '\r') return at + 1 < length && text[at + 1] == '\n' ? 2 : 1;
  return text[at] == '\n' ? 1 : 0;
}

// Cuts the lines so that they join to at most byteLimit bytes; true when nothing was cut.
bool CutToLimit(int byteLimit, TextLines* lines) {
  int used = 0;
  for (size_t i = 0; i < lines->size(); ++i) {
    int room = byteLimit - used - (i > 0 ? kLineBreakBytes : 0);
    if (room < 0) {  // not even the break fits: this line and the rest go
      lines->resize(i);
      return false;
    }
    std::string& line = (*lines)[i];
    if (static_cast<int>(line.size()) > room) {
      line.resize(room);
      lines->resize(i + 1);
      return false;
    }
    used += static_cast<int>(line.size()) + (i > 0 ? kLineBreakBytes : 0);
  }
  return true;
}

}  // namespace

bool SplitText(const char* text, int maxLines, int byteLimit, TextLines* lines) {
  lines->clear();
  if (!text) text = "";
  size_t length = std::strlen(text);
  size_t start = 0;
  for (;;) {
    if (static_cast<int>(lines->size()) == maxLines - 1) {
      lines->emplace_back(text + start, length - start);
      break;
    }
    size_t end = start;
    while (end < length && !BreakLength(text, end, length)) ++end;
    lines->emplace_back(text + start, end - start);
    if (end == length) break;
    start = end + BreakLength(text, end, length);
  }
  return CutToLimit(byteLimit, lines);
}

std::string JoinLines(const TextLines& lines) {
  std::string text;
  text.reserve(JoinedLength(lines));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

int JoinedLength(const TextLines& lines) {
  size_t length = 0;
  for (const std::string& line : lines) length += line.size();
  if (!lines.empty()) length += kLineBreakBytes * (lines.size() - 1);
  return static_cast<int>(length);
}

int LongestLine(const TextLines& lines) {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  return static_cast<int>(longest);
}
