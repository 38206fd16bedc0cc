// The text configuration kestran2.cfg: words, brace groups, comments, and the
// dispatch of each line to its key. Blanks and tabs separate words; lines that
// cannot do what they seem to (an unknown key, an indented line, a brace never
// closed) are noted with their physical line.
#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_checks.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "config/text_config_lines.h"
#include "core/console/message_ids.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

constexpr int kEnd = -1;

struct TextParser {
  std::string text;  // the whole file, CP866
  size_t pos = 0;
  int c = kEnd;         // current character, kEnd at the end of the file
  int depth = 0;        // brace depth, kept across line ends
  int lineNumber = 1;   // physical line of the current character
  bool lastWasCr = false;
  std::vector<std::string> words;  // the current line
  int keyLine = 1;                 // line on which the current line's key stands
  bool indented = false;           // the current line starts with a blank or a tab
  int braceLine = 0;               // line of the outermost "{" still open
  const char* path = "";
  int fileListLines[kListCapacity] = {};  // physical line of each FileList entry
  // What the capacities cut off, per key (the last slot is Param): one log
  // line each for lines and for words, naming the first physical line.
  struct Excess {
    int firstLine = 0;
    int dropped = 0;
    std::string firstWords;  // the words the first such line lost
    std::vector<std::string> names;  // the first word of each line cut off
  };
  std::vector<std::string> cutTosserFiles;  // the area files of Tosser lines cut off
  Excess droppedLines[kListKeyCount + 1];
  Excess droppedWords[kListKeyCount + 1];
  // When set, the lines are only recorded, with their places in the text, and
  // Config is not touched.
  std::vector<TextConfigLine>* survey = nullptr;
  size_t lineStart = 0;
  size_t wordsEnd = 0;
};

// The offset of the current character in the text.
size_t Here(const TextParser& p) { return p.c == kEnd ? p.text.size() : p.pos - 1; }

void Fetch(TextParser& p) {
  p.c = p.pos < p.text.size() ? static_cast<uint8_t>(p.text[p.pos++]) : kEnd;
}

// A file written in UTF-8 on the host becomes CP866, as every text inside the
// program is.
void TextToCp866(std::string& text, const char* path) {
  if (!IsMultibyteUtf8(text.data(), static_cast<int>(text.size()))) return;
  int length = Utf8BytesToCp866(text.data(), static_cast<int>(text.size()), text.data());
  text.resize(length);
  NoteUtf8Config(path);
}

// Consumes the current character; CR, LF and CR LF each end one physical line.
void Advance(TextParser& p) {
  if (p.c == '\r' || (p.c == '\n' && !p.lastWasCr)) p.lineNumber++;
  p.lastWasCr = p.c == '\r';
  Fetch(p);
}

bool IsLineBreak(int c) { return c == '\n' || c == '\r'; }

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

bool EndsWord(int c) { return IsBlank(c) || c == '#' || IsLineBreak(c); }

void SkipBlanks(TextParser& p) {
  while (IsBlank(p.c)) Advance(p);
}

// Takes one word. While inside braces the blanks, line breaks and "#" are part
// of the word; the outermost pair of braces is dropped.
void ReadWord(TextParser& p, std::string& word) {
  while (p.c != kEnd) {
    if (p.depth == 0 && EndsWord(p.c)) return;
    if (p.c == '{') {
      p.depth++;
      if (p.depth == 1) {
        p.braceLine = p.lineNumber;
        Advance(p);
        while (p.c == ' ' || IsLineBreak(p.c)) Advance(p);
        continue;  // a "{" right here is a nested brace and stays
      }
    } else if (p.c == '}' && p.depth > 0) {
      // A "}" with no open brace is an ordinary character: counting it would
      // leave the depth negative and garble every later brace group.
      p.depth--;
      if (p.depth == 0) {
        Advance(p);
        continue;
      }
    }
    word.push_back(static_cast<char>(p.c));
    Advance(p);
  }
}

// "#[" skips to the next "]", which stays as the start of the next word;
// any other "#" skips to the end of the line.
void SkipComment(TextParser& p) {
  if (p.c != '#') return;
  Advance(p);
  if (p.c == '[') {
    while (p.c != kEnd && p.c != ']') Advance(p);
  } else {
    while (p.c != kEnd && !IsLineBreak(p.c)) Advance(p);
  }
}

void CountExcess(TextParser::Excess& excess, int keyLine, int dropped) {
  if (excess.dropped == 0) excess.firstLine = keyLine;
  excess.dropped += dropped;
}

// The words of the current line from index first on, as the notice names them.
void CountDroppedWords(TextParser& p, TextParser::Excess& excess, size_t first) {
  if (excess.dropped == 0) {
    for (size_t i = first; i < p.words.size(); ++i) excess.firstWords += (i > first ? " " : "") + p.words[i];
  }
  CountExcess(excess, p.keyLine, static_cast<int>(p.words.size() - first));
}

// One log line for each key and kind that lost something, in the order of the
// lines where the losses began; Area lines cut off are areas left out, and
// FileList lines cut off are lists left out.
void NoteExcesses(const TextParser& p) {
  struct Notice {
    int firstLine, dropped, limit;
    const char* key;
    bool lines;
    const char* words;
  };
  std::vector<Notice> notices;
  for (int slot = 0; slot <= kListKeyCount; slot++) {
    const char* key = slot < kListKeyCount ? kListKeys[slot].key : "Param";
    int wordLimit = slot < kListKeyCount ? kListKeys[slot].maxWords : kMaxParamWords;
    const TextParser::Excess& lines = p.droppedLines[slot];
    const TextParser::Excess& words = p.droppedWords[slot];
    if (lines.dropped > 0) notices.push_back({lines.firstLine, lines.dropped, kListCapacity, key, true, ""});
    if (words.dropped > 0)
      notices.push_back({words.firstLine, words.dropped, wordLimit, key, false, words.firstWords.c_str()});
  }
  std::stable_sort(notices.begin(), notices.end(),
                   [](const Notice& a, const Notice& b) { return a.firstLine < b.firstLine; });
  for (const Notice& n : notices) {
    NoteIgnoredExcess(n.key, n.firstLine, n.dropped, n.limit, n.lines, n.words);
    Config.textCutOff += n.dropped;
  }
  for (int slot = 0; slot < kListKeyCount; slot++) {
    if (kListKeys[slot].list == &ConfigRecord::areas) Config.areasLeftOut += p.droppedLines[slot].dropped;
    if (kListKeys[slot].list == &ConfigRecord::fileLists) Config.listsLeftOut += p.droppedLines[slot].dropped;
  }
}

// Whether a FileList kept in memory names name in its word index (the packer or
// the format).
bool KeptListNames(int index, const std::string& name) {
  for (int i = 0; i < Config.fileLists.count; i++) {
    const ConfigLine& list = Config.fileLists.lines[i];
    if (index < list.wordCount && list.w[index] && CompareNoCase(list.w[index], name.c_str()) == 0) return true;
  }
  return false;
}

// Pack and template lines cut off that a kept list would have used: that list
// is not packed or not written as configured.
void CountUsedLinesLeftOut(const TextParser& p) {
  for (int slot = 0; slot < kListKeyCount; slot++) {
    ConfigList ConfigRecord::*list = kListKeys[slot].list;
    bool isPack = list == &ConfigRecord::packs;
    bool isTemplate = list == &ConfigRecord::begLists || list == &ConfigRecord::endLists ||
                      list == &ConfigRecord::begAreas || list == &ConfigRecord::cntAreas ||
                      list == &ConfigRecord::endAreas;
    if (!isPack && !isTemplate) continue;
    for (const std::string& name : p.droppedLines[slot].names) {
      if (isPack && CompareNoCase(name.c_str(), "NONE") == 0) continue;  // NONE packs nothing
      if (KeptListNames(isPack ? 0 : 4, name)) Config.listLinesLeftOut++;
    }
  }
}

void SetSingle(const SingleKey& single, const TextParser& p) {
  if (p.words.size() < 2) return;  // a key without a value leaves the field as it was
  char*& field = Config.*single.field;
  FreeConfigText(field);
  field = NewConfigTextN(p.words[1].data(), static_cast<int>(p.words[1].size()));
  if (&field == &Config.tempPath) TrimTempPath();
  if (&field == &Config.visual) DeriveVisualMode(field);
}

void SetParams(TextParser& p) {
  for (char*& word : Config.params) FreeConfigText(word);
  int count = static_cast<int>(p.words.size()) - 1;
  if (count > kMaxParamWords) {
    CountDroppedWords(p, p.droppedWords[kListKeyCount], kMaxParamWords + 1);
    count = kMaxParamWords;
  }
  for (int j = 1; j <= count; j++)
    Config.params[j] = NewConfigTextN(p.words[j].data(), static_cast<int>(p.words[j].size()));
  Config.paramCount = count + 1;
}

bool HoldsPathCharacter(const std::string& word) {
  return word.find('/') != std::string::npos || word.find('*') != std::string::npos;
}

// An Area line that will not scan what it seems to say: a path too long to
// store, or a path with an unquoted blank, whose rest became the tag.
void CheckAreaLine(const TextParser& p, int count) {
  // A stored area path holds 255 bytes; a cut one would name another directory.
  if (p.words[1].size() > kShortTextLimit) NoteConfigLine(kLangAreaPathTooLong, p.path, p.keyLine);
  if (count > 1 && HoldsPathCharacter(p.words[2]))
    NoteConfigLine(kLangConfigAreaTagPath, p.path, p.keyLine, p.words[2].c_str());
}

void AddListEntry(TextParser& p, int keyIndex) {
  const ListKey& listKey = kListKeys[keyIndex];
  ConfigList& list = Config.*listKey.list;
  if (list.count >= kListCapacity) {
    CountExcess(p.droppedLines[keyIndex], p.keyLine, 1);
    p.droppedLines[keyIndex].names.push_back(p.words.size() > 1 ? p.words[1] : "");
    if (listKey.list == &ConfigRecord::tossers && p.words.size() > 2) p.cutTosserFiles.push_back(p.words[2]);
    return;
  }
  int count = static_cast<int>(p.words.size()) - 1;
  if (count > listKey.maxWords) {
    CountDroppedWords(p, p.droppedWords[keyIndex], listKey.maxWords + 1);
    count = listKey.maxWords;
  }
  bool isArea = listKey.list == &ConfigRecord::areas;
  if (isArea && (count == 0 || p.words[1].empty())) {
    // An empty path would scan the node directory itself.
    NoteRefusingConfigLine(kLangConfigAreaNoPath, p.path, p.keyLine);
    return;
  }
  ConfigLine& line = list.lines[list.count];
  for (int k = 0; k < count; k++)
    line.w[k] = NewConfigTextN(p.words[k + 1].data(), static_cast<int>(p.words[k + 1].size()));
  if (listKey.variable) {
    line.wordCount = static_cast<uint8_t>(count);
  } else {
    for (int k = count; k < listKey.maxWords; k++) line.w[k] = NewConfigText("");
  }
  if (listKey.list == &ConfigRecord::fileLists) p.fileListLines[list.count] = p.keyLine;
  if (isArea) CheckAreaLine(p, count);
  list.count++;
  if (isArea) Config.areaLineCount++;
}

void DispatchLine(TextParser& p) {
  if (p.survey != nullptr) {
    p.survey->push_back({p.lineStart, p.wordsEnd, Here(p), p.words});
    return;
  }
  const char* key = p.words[0].c_str();
  if (key[0] == 0) {  // indented lines and comment lines
    if (!p.indented || p.words.size() < 2) return;
    // An ignored Area or FileList line changes what the lists hold.
    const char* ignoredKey = p.words[1].c_str();
    if (CompareNoCase(ignoredKey, "Area") == 0 || CompareNoCase(ignoredKey, "FileList") == 0)
      NoteRefusingConfigLine(kLangConfigIndentedLine, p.path, p.keyLine);
    else
      NoteConfigLine(kLangConfigIndentedLine, p.path, p.keyLine);
    return;
  }
  for (const SingleKey& single : kSingleKeys) {
    if (CompareNoCase(key, single.key) == 0) return SetSingle(single, p);
  }
  if (CompareNoCase(key, "Param") == 0) return SetParams(p);
  for (int i = 0; i < kListKeyCount; i++) {
    if (CompareNoCase(key, kListKeys[i].key) == 0) return AddListEntry(p, i);
  }
  NoteConfigLine(kLangConfigUnknownKey, p.path, p.keyLine, key);
}

void ParseLines(TextParser& p) {
  SkipBlanks(p);  // only the file's first line may be indented
  p.keyLine = p.lineNumber;
  p.lineStart = Here(p);
  while (true) {
    p.words.emplace_back();
    ReadWord(p, p.words.back());
    p.wordsEnd = Here(p);
    SkipBlanks(p);
    SkipComment(p);
    if (p.c == kEnd || IsLineBreak(p.c)) {
      if (p.c == kEnd && p.depth > 0) NoteRefusingConfigLine(kLangConfigBraceOpen, p.path, p.braceLine);
      DispatchLine(p);
      p.words.clear();
      while (IsLineBreak(p.c)) Advance(p);
      if (p.c == kEnd) break;
      p.keyLine = p.lineNumber;
      p.lineStart = Here(p);
      p.indented = IsBlank(p.c);
    }
  }
}

}  // namespace

int ParseTextConfig(const char* path) {
  int handle = FileOpen(path);
  if (handle == -1) return -1;
  std::string text;
  char chunk[16384];
  int got;
  while ((got = FileRead(handle, chunk, sizeof chunk)) > 0) text.append(chunk, got);
  FileClose(handle);
  ParseTextConfigText(text, path);
  return 0;
}

void ParseTextConfigText(const std::string& bytes, const char* path) {
  ClearConfigNotices();
  ResetConfig();
  TextParser* parser = new TextParser;
  parser->path = path;
  parser->text = bytes;
  TextToCp866(parser->text, path);
  Fetch(*parser);
  ParseLines(*parser);
  NoteExcesses(*parser);
  CountUsedLinesLeftOut(*parser);
  for (const std::string& areaFile : parser->cutTosserFiles) Config.areasLeftOut += CountTosserAreas(areaFile.c_str());
  FinishConfig();
  CheckConfigMeaning(path, parser->fileListLines);
  delete parser;
}

void SplitTextConfigLines(const std::string& text, std::vector<TextConfigLine>& lines) {
  lines.clear();
  TextParser* parser = new TextParser;
  parser->text = text;
  parser->survey = &lines;
  Fetch(*parser);
  ParseLines(*parser);
  delete parser;
}
