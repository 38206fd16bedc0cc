// Copying a list of Config into a working copy and back.
#include "editor/working_lines.h"

#include <utility>

namespace {

// Turns one list of Config into plain strings for a dialog and rebuilds the list from them. A
// member pointer names the list, and KeyOf finds its ListKey, which tells whether the word count
// varies and how many words fit; a list without a key gets the first one. CopyConfigLines pads
// variable lines up to shownWords and StoreConfigLines drops padding left empty, so both calls
// need the same shownWords.
const ListKey& KeyOf(ConfigList ConfigRecord::*list) {
  for (const ListKey& key : kListKeys)
    if (key.list == list) return key;
  return kListKeys[0];
}

int SavedCount(ConfigList ConfigRecord::*list) {
  // Area lines have a count of their own, which leaves the imported ones out of the copy.
  return list == &ConfigRecord::areas ? Config.areaLineCount : (Config.*list).count;
}

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// How many of the line's words are stored: trailing padding that is still
// empty is not, and neither is a word past the key's capacity.
int WordsToStore(const WorkingLine& line, int shownWords, int maxWords) {
  // With 2 words stored and 5 shown, "a", "b", "", "x", "" keeps 4: the last empty word goes, the
  // third stays to hold the place of "x". A line with more words than shownWords is not trimmed.
  int count = static_cast<int>(line.words.size());
  while (count > line.storedWords && count <= shownWords && line.words[count - 1].empty()) --count;
  return count < maxWords ? count : maxWords;
}

}  // namespace

WorkingLines CopyConfigLines(ConfigList ConfigRecord::*list, int shownWords) {
  const ListKey& key = KeyOf(list);
  const ConfigList& source = Config.*list;
  WorkingLines lines;
  int count = SavedCount(list);
  for (int i = 0; i < count; i++) {
    const ConfigLine& line = source.lines[i];
    WorkingLine copy;
    int words = key.variable ? line.wordCount : key.maxWords;
    if (words > key.maxWords) words = key.maxWords;
    for (int k = 0; k < words; k++) copy.words.emplace_back(TextOrEmpty(line.w[k]));
    // Noted before the padding is added, so that storing can tell the two apart.
    copy.storedWords = words;
    if (key.variable)
      while (static_cast<int>(copy.words.size()) < shownWords) copy.words.emplace_back();
    lines.push_back(std::move(copy));
  }
  return lines;
}

void StoreConfigLines(ConfigList ConfigRecord::*list, const WorkingLines& lines, int shownWords) {
  const ListKey& key = KeyOf(list);
  ConfigList& target = Config.*list;
  for (ConfigLine& line : target.lines) {
    for (char*& word : line.w) FreeConfigText(word);
    line.wordCount = 0;
  }
  int count = static_cast<int>(lines.size());
  if (count > kListCapacity) count = kListCapacity;
  for (int i = 0; i < count; i++) {
    const WorkingLine& source = lines[i];
    ConfigLine& line = target.lines[i];
    int words = key.variable ? WordsToStore(source, shownWords, key.maxWords) : key.maxWords;
    for (int k = 0; k < words; k++) {
      bool present = k < static_cast<int>(source.words.size());
      line.w[k] = NewConfigText(present ? source.words[k].c_str() : "");
    }
    if (key.variable) line.wordCount = static_cast<uint8_t>(words);
  }
  target.count = static_cast<uint16_t>(count);
  if (list == &ConfigRecord::areas) Config.areaLineCount = target.count;
}

WorkingLine NewWorkingLine(std::vector<std::string> words) {
  WorkingLine line;
  // Counted before the move, which takes the words out of the parameter.
  line.storedWords = static_cast<int>(words.size());
  line.words = std::move(words);
  return line;
}

int InsertWorkingLine(WorkingLines& lines, int at, WorkingLine line) {
  int count = static_cast<int>(lines.size());
  // A position equal to count is valid and appends.
  if (count >= kListCapacity || at < 0 || at > count) return -1;
  lines.insert(lines.begin() + at, std::move(line));
  return 0;
}

int DeleteWorkingLine(WorkingLines& lines, int at) {
  if (!HasLine(lines, at)) return -1;
  lines.erase(lines.begin() + at);
  return 0;
}
