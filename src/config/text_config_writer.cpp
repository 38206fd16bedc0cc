// The in-place writer of kestran2.cfg. The old text is read into its logical
// lines as the parser reads them; each key's values there are compared with
// Config's, and only the lines of what differs are rewritten, removed or added.
// A list is matched entry by entry (longest common run), so an entry that did
// not change keeps its line and the comments around it.
#include "config/text_config_writer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/config.h"
#include "config/text_config_lines.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace {

// Key slots: the single-value keys by their index, then Param, then the lists.
constexpr int kNoKey = -1;
constexpr int kParamSlot = kSingleKeyCount;
constexpr int kFirstListSlot = kSingleKeyCount + 1;

using Words = std::vector<std::string>;

int KeySlot(const std::string& key) {
  if (key.empty()) return kNoKey;
  for (int i = 0; i < kSingleKeyCount; i++)
    if (CompareNoCase(key.c_str(), kSingleKeys[i].key) == 0) return i;
  if (CompareNoCase(key.c_str(), "Param") == 0) return kParamSlot;
  for (int i = 0; i < kListKeyCount; i++)
    if (CompareNoCase(key.c_str(), kListKeys[i].key) == 0) return kFirstListSlot + i;
  return kNoKey;
}

// The groups a sysop keeps together: settings, archivers, lists and areas,
// descriptions, templates. A key without lines gets its new lines after the
// last line of its group.
int KindOf(int slot) {
  if (slot < kFirstListSlot) return 0;
  ConfigList ConfigRecord::*list = kListKeys[slot - kFirstListSlot].list;
  if (list == &ConfigRecord::packs || list == &ConfigRecord::unpacks) return 1;
  if (list == &ConfigRecord::fileLists || list == &ConfigRecord::areas || list == &ConfigRecord::tossers)
    return 2;
  if (list == &ConfigRecord::comments || list == &ConfigRecord::cutComms) return 3;
  return 4;
}

const char* Text(const char* text) { return text != nullptr ? text : ""; }

bool IsBareChar(uint8_t c) {
  return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '#' && c != '{';
}

// The braces of a word written inside one pair: none may close that pair early,
// and every one opened inside must close.
bool BracesPair(const std::string& word) {
  int depth = 0;
  for (char c : word) {
    if (c == '{') depth++;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

struct Writer {
  std::string text;  // the old text, CP866
  std::vector<TextConfigLine> lines;
  std::vector<int> slots;  // key slot of each line
  std::string lineEnd = "\n";
  std::string reason;  // why a word cannot be written

  // What becomes of each old line.
  struct Edit {
    bool remove = false;
    bool replace = false;
    std::string words;  // the new key and words, when replace
    std::vector<std::string> before, after;
  };
  std::vector<Edit> edits;
  std::vector<std::string> atEnd;
};

// A word as the parser reads it back: bare, or in one pair of braces (a text of
// several lines starts on the line after its brace). False when no form gives
// it back: a brace group drops the blanks and line breaks it starts with.
bool EncodeWord(Writer& w, const std::string& word, std::string& out) {
  if (word.empty()) {
    out += "{}";
    return true;
  }
  bool bare = true;
  bool lines = false;
  for (char c : word) {
    bare = bare && IsBareChar(static_cast<uint8_t>(c));
    lines = lines || c == '\n' || c == '\r';
  }
  if (bare) {
    out += word;
    return true;
  }
  if (word[0] == ' ' || word[0] == '\r' || word[0] == '\n' || !BracesPair(word)) return false;
  out += '{';
  if (lines) out += w.lineEnd;
  out += word;
  out += '}';
  return true;
}

bool LineText(Writer& w, const std::string& key, const Words& words, std::string& out) {
  out = key;
  for (const std::string& word : words) {
    out += ' ';
    if (!EncodeWord(w, word, out)) {
      if (w.reason.empty())
        w.reason = key + " cannot be written in kestran2.cfg: a word " +
                 (BracesPair(word) ? "begins with a blank or a line break" : "holds braces that do not pair");
      return false;
    }
  }
  return true;
}

// ---- the old text's values --------------------------------------------------

// The line that sets single key slot (the last with a value), or -1.
int EffectiveLine(const Writer& w, int slot) {
  int found = -1;
  for (size_t i = 0; i < w.lines.size(); i++)
    if (w.slots[i] == slot && (slot == kParamSlot || w.lines[i].words.size() >= 2)) found = static_cast<int>(i);
  return found;
}

std::string OldSingle(const Writer& w, int slot) {
  int line = EffectiveLine(w, slot);
  if (line < 0) return "";
  std::string value = w.lines[line].words[1];
  if (kSingleKeys[slot].field == &ConfigRecord::tempPath && !value.empty() && value.back() == '/') value.pop_back();
  return value;
}

// The entry a list line gives: its words cut to the key's room, the fixed kinds
// filled up with empty words.
Words EntryOfLine(const TextConfigLine& line, const ListKey& key) {
  Words entry(line.words.begin() + 1, line.words.end());
  if (entry.size() > key.maxWords) entry.resize(key.maxWords);
  if (!key.variable) entry.resize(key.maxWords);
  return entry;
}

Words EntryOfConfig(const ConfigLine& line, const ListKey& key) {
  int count = key.variable ? line.wordCount : key.maxWords;
  Words entry;
  for (int k = 0; k < count && k < kMaxLineWords; k++) entry.emplace_back(Text(line.w[k]));
  return entry;
}

// ---- placing new lines ------------------------------------------------------

// New lines of a key that has none: after the last line of its kind, else at the end.
void PlaceByKind(Writer& w, int slot, const std::string& lineText) {
  for (size_t i = w.lines.size(); i-- > 0;) {
    if (w.slots[i] != kNoKey && KindOf(w.slots[i]) == KindOf(slot)) {
      w.edits[i].after.push_back(lineText);
      return;
    }
  }
  w.atEnd.push_back(lineText);
}

// ---- single values and Param ------------------------------------------------

void UpdateSingle(Writer& w, int slot) {
  std::string value = Text(Config.*kSingleKeys[slot].field);
  if (value == OldSingle(w, slot)) return;
  if (value.empty()) {
    for (size_t i = 0; i < w.lines.size(); i++)
      if (w.slots[i] == slot && w.lines[i].words.size() >= 2) w.edits[i].remove = true;
    return;
  }
  int line = EffectiveLine(w, slot);
  std::string key = line >= 0 ? w.lines[line].words[0] : kSingleKeys[slot].key;
  std::string lineText;
  if (!LineText(w, key, {value}, lineText)) return;
  if (line < 0) return PlaceByKind(w, slot, lineText);
  w.edits[line].replace = true;
  w.edits[line].words = lineText;
}

Words ConfigParams() {
  Words words;
  for (int j = 1; j < Config.paramCount && j < kParamSlots; j++) words.emplace_back(Text(Config.params[j]));
  return words;
}

void UpdateParam(Writer& w) {
  int line = EffectiveLine(w, kParamSlot);
  int oldCount = 0;
  Words oldWords;
  if (line >= 0) {
    const Words& words = w.lines[line].words;
    oldWords.assign(words.begin() + 1, words.end());
    if (oldWords.size() > static_cast<size_t>(kMaxParamWords)) oldWords.resize(kMaxParamWords);
    oldCount = static_cast<int>(oldWords.size()) + 1;
  }
  Words words = ConfigParams();
  if (Config.paramCount == oldCount && words == oldWords) return;
  if (Config.paramCount == 0) {
    for (size_t i = 0; i < w.lines.size(); i++)
      if (w.slots[i] == kParamSlot) w.edits[i].remove = true;
    return;
  }
  std::string key = line >= 0 ? w.lines[line].words[0] : "Param";
  std::string lineText;
  if (!LineText(w, key, words, lineText)) return;
  if (line < 0) return PlaceByKind(w, kParamSlot, lineText);
  w.edits[line].replace = true;
  w.edits[line].words = lineText;
}

// ---- lists ------------------------------------------------------------------

struct ListUpdate {
  const ListKey* key;
  int slot;
  std::vector<int> lineOf;  // old entry -> its line
  std::vector<Words> old, now;
  std::vector<int> common;  // longest common run of old[i..] and now[j..]
  int Common(size_t i, size_t j) const { return common[i * (now.size() + 1) + j]; }
};

void MatchEntries(ListUpdate& u) {
  size_t n = u.old.size(), m = u.now.size();
  u.common.assign((n + 1) * (m + 1), 0);
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;) {
      int& here = u.common[i * (m + 1) + j];
      if (u.old[i] == u.now[j]) here = u.Common(i + 1, j + 1) + 1;
      else here = std::max(u.Common(i + 1, j), u.Common(i, j + 1));
    }
}

bool NewLine(Writer& w, const ListUpdate& u, size_t j, int oldLine, std::string& out) {
  std::string key = oldLine >= 0 ? w.lines[oldLine].words[0] : u.key->key;
  return LineText(w, key, u.now[j], out);
}

// One run of old entries without a match and the new entries in their place:
// old lines are rewritten in order, extra ones removed, extra new ones added
// after the run (or after the last matched line, or before the next one).
void PlaceGap(Writer& w, const ListUpdate& u, const std::vector<size_t>& gapOld,
              const std::vector<size_t>& gapNew, int previousLine, int nextLine) {
  size_t paired = std::min(gapOld.size(), gapNew.size());
  for (size_t k = 0; k < paired; k++) {
    int line = u.lineOf[gapOld[k]];
    std::string text;
    if (!NewLine(w, u, gapNew[k], line, text)) return;
    w.edits[line].replace = true;
    w.edits[line].words = text;
  }
  for (size_t k = paired; k < gapOld.size(); k++) w.edits[u.lineOf[gapOld[k]]].remove = true;
  for (size_t k = paired; k < gapNew.size(); k++) {
    std::string text;
    if (!NewLine(w, u, gapNew[k], -1, text)) return;
    if (!gapOld.empty()) w.edits[u.lineOf[gapOld.back()]].after.push_back(text);
    else if (previousLine >= 0) w.edits[previousLine].after.push_back(text);
    else if (nextLine >= 0) w.edits[nextLine].before.push_back(text);
    else PlaceByKind(w, u.slot, text);
  }
}

void UpdateList(Writer& w, int listIndex) {
  ListUpdate u;
  u.key = &kListKeys[listIndex];
  u.slot = kFirstListSlot + listIndex;
  std::vector<int> dropped;  // lines beyond the list's room: never read
  for (size_t i = 0; i < w.lines.size(); i++) {
    if (w.slots[i] != u.slot) continue;
    if (u.old.size() >= static_cast<size_t>(kListCapacity)) {
      dropped.push_back(static_cast<int>(i));
      continue;
    }
    u.lineOf.push_back(static_cast<int>(i));
    u.old.push_back(EntryOfLine(w.lines[i], *u.key));
  }
  const ConfigList& list = Config.*u.key->list;
  int count = u.key->list == &ConfigRecord::areas ? Config.areaLineCount : list.count;
  for (int i = 0; i < count && i < kAreaListCapacity; i++) u.now.push_back(EntryOfConfig(list.lines[i], *u.key));
  if (u.old == u.now) return;
  // Lines cut off by the room would be read once the list is shorter.
  for (int line : dropped) w.edits[line].remove = true;
  MatchEntries(u);
  size_t i = 0, j = 0;
  int previousLine = -1;
  size_t n = u.old.size(), m = u.now.size();
  while (i < n || j < m) {
    std::vector<size_t> gapOld, gapNew;
    while (i < n || j < m) {
      if (i < n && j < m && u.old[i] == u.now[j] && u.Common(i, j) == u.Common(i + 1, j + 1) + 1) break;
      if (j >= m || (i < n && u.Common(i + 1, j) >= u.Common(i, j + 1))) gapOld.push_back(i++);
      else gapNew.push_back(j++);
    }
    int nextLine = i < n ? u.lineOf[i] : -1;
    PlaceGap(w, u, gapOld, gapNew, previousLine, nextLine);
    if (i < n && j < m) {
      previousLine = u.lineOf[i];
      i++;
      j++;
    }
  }
}

// ---- the new text -----------------------------------------------------------

size_t BreakLength(const std::string& text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  return text[at] == '\n' ? 1 : 0;
}

void EmitLines(std::string& out, const std::vector<std::string>& added, const std::string& lineEnd) {
  for (const std::string& line : added) out += line + lineEnd;
}

std::string Assemble(const Writer& w) {
  const std::string& text = w.text;
  std::string out;
  if (!w.lines.empty()) out.append(text, 0, w.lines[0].start);
  for (size_t i = 0; i < w.lines.size(); i++) {
    const TextConfigLine& line = w.lines[i];
    const Writer::Edit& edit = w.edits[i];
    EmitLines(out, edit.before, w.lineEnd);
    size_t next = i + 1 < w.lines.size() ? w.lines[i + 1].start : text.size();
    size_t breakEnd = line.end + BreakLength(text, line.end);
    if (!edit.remove) {
      if (edit.replace) out += edit.words + text.substr(line.wordsEnd, line.end - line.wordsEnd);
      else out.append(text, line.start, line.end - line.start);
      if (breakEnd > line.end) out.append(text, line.end, breakEnd - line.end);
      else if (!edit.after.empty()) out += w.lineEnd;
    }
    EmitLines(out, edit.after, w.lineEnd);
    out.append(text, breakEnd, next - breakEnd);
  }
  if (!w.atEnd.empty()) {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += w.lineEnd;
    EmitLines(out, w.atEnd, w.lineEnd);
  }
  return out;
}

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

std::string LineEndOf(const std::string& text) {
  size_t at = text.find_first_of("\r\n");
  if (at == std::string::npos) return "\n";
  return text.substr(at, BreakLength(text, at));
}

}  // namespace

int UpdateTextConfig(const std::string& oldText, std::string& newText, std::string& reason) {
  Writer* w = new Writer;
  // A text written in UTF-8 stays UTF-8; so does one that does not say, on a
  // UTF-8 host. One in CP866 stays CP866.
  bool utf8 = IsMultibyteUtf8(oldText.data(), static_cast<int>(oldText.size())) ||
              (IsAscii(oldText) && HostCodesetIsUtf8());
  w->text = oldText;
  if (!IsAscii(oldText) && utf8) {
    int length = Utf8BytesToCp866(w->text.data(), static_cast<int>(w->text.size()), w->text.data());
    w->text.resize(length);
  }
  w->lineEnd = LineEndOf(w->text);
  if (!w->text.empty()) SplitTextConfigLines(w->text, w->lines);
  for (const TextConfigLine& line : w->lines) w->slots.push_back(KeySlot(line.words[0]));
  w->edits.resize(w->lines.size());
  for (int slot = 0; slot < kSingleKeyCount; slot++) UpdateSingle(*w, slot);
  UpdateParam(*w);
  for (int i = 0; i < kListKeyCount; i++) UpdateList(*w, i);
  if (!w->reason.empty()) {
    reason = w->reason;
    delete w;
    return -1;
  }
  std::string out = Assemble(*w);
  delete w;
  if (utf8 && !IsAscii(out)) {
    std::vector<char> converted(out.size() * 3 + 1);
    int length = Cp866ToUtf8(out.c_str(), converted.data(), static_cast<int>(converted.size()));
    if (length >= 0) out.assign(converted.data(), length);
  }
  newText.swap(out);
  return 0;
}
