// The lines of a text as the text widgets hold them, and the text they give back.
// CR LF, a lone CR and a lone LF each end one line; the text given back joins the
// lines with CR LF. Every store has a line capacity and a byte limit that the joined
// text never exceeds.
#pragma once
#include <string>
#include <vector>

using TextLines = std::vector<std::string>;

constexpr int kLineBreakBytes = 2;  // CR LF

// Replaces lines by the lines of text (null is an empty text, which is one empty
// line). Past maxLines - 1 breaks the last line holds the rest of the text unsplit,
// so the line count loses nothing; the joined lines are cut at byteLimit. Returns
// false when the text had to be cut.
bool SplitText(const char* text, int maxLines, int byteLimit, TextLines* lines);
// Lines joined with CR LF.
std::string JoinLines(const TextLines& lines);
// The length of JoinLines without building it.
int JoinedLength(const TextLines& lines);
// The longest line's length.
int LongestLine(const TextLines& lines);
