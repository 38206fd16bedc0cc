// The logical lines of a kestran2.cfg text as the parser reads them, with their
// places in the text: what the in-place writer of the text needs to keep every
// line it does not change byte for byte.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct TextConfigLine {
  size_t start;     // the key's first byte
  size_t wordsEnd;  // just past the last word (blanks and a comment may follow)
  size_t end;       // the line break that ends the line, or the end of the text
  std::vector<std::string> words;  // the key first; an empty key for comment and ignored lines
};

// Every logical line of text (CP866), comment lines and ignored lines included,
// in order; Config is not touched.
void SplitTextConfigLines(const std::string& text, std::vector<TextConfigLine>& lines);
