#include "build/templates.h"

#include <vector>

#include "core/console.h"
#include "core/messages.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

int listHandle = -1;
int currentArea = 0;

namespace {

constexpr int32_t kMaxFieldWidth = 65535;
constexpr size_t kOutputChunk = 64 * 1024;

enum class TemplateKind { ListHeader, AreaHeader, FileLines, AreaFooter, ListFooter };

// Field macro names of each kind, without their "&".
const char* const kListHeaderNames[] = {"DATE", "MONT", "YEAR", "HOUR", "MINT", "SECS", "HSEC", nullptr};
const char* const kAreaHeaderNames[] = {"NUMB", "AREA", "SIZE", "FCOL", nullptr};
const char* const kFileLineNames[] = {"NUMB", "SIZE", "DATE", "MONT",  "YEAR",  "HOUR",
                                      "MINT", "SECS", "COMM", "LFILE", "SFILE", nullptr};
const char* const kAreaFooterNames[] = {nullptr};
const char* const kListFooterNames[] = {"NUMB", "AREA", "SIZE", "FCOL", "SUMS", "SUMC", nullptr};

// What one expansion reads: the values of its kind and, for the file lines, the
// three read positions into the description, long name and short name.
struct Expansion {
  TemplateKind kind = TemplateKind::ListHeader;
  const DateRecord* date = nullptr;
  const TimeRecord* time = nullptr;
  const AreaRecord* area = nullptr;  // null in a list footer outside its loop
  uint32_t areaNumber = 0;
  uint64_t sumKilobytes = 0;
  uint64_t sumFiles = 0;
  const FileRecord* file = nullptr;
  uint32_t fileNumber = 0;
  uint32_t descriptionPos = 0;
  uint32_t longNamePos = 0;
  uint32_t shortNamePos = 0;
  std::string out;
  struct MacroCache* cache = nullptr;  // the macros of the template, when kept
};

const char* const* NamesOf(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::ListHeader: return kListHeaderNames;
    case TemplateKind::AreaHeader: return kAreaHeaderNames;
    case TemplateKind::FileLines: return kFileLineNames;
    case TemplateKind::AreaFooter: return kAreaFooterNames;
    case TemplateKind::ListFooter: return kListFooterNames;
  }
  return kAreaFooterNames;
}

// The known name that ends exactly where the "&" stands, or null.
const char* MatchFieldName(TemplateKind kind, const char* name, int nameLength) {
  for (const char* const* n = NamesOf(kind); *n; ++n) {
    // Equal letters up to nameLength and the known name ending there: the same
    // length (a template character is never zero, so the shorter name stops it).
    if (CompareNoCaseN(name, *n, nameLength) == 0 && (*n)[nameLength] == 0) return *n;
  }
  return nullptr;
}

bool NameIs(const char* name, const char* expected) {
  return name && CompareNoCase(name, expected) == 0;
}

// A field is written in place, in the expansion's output: width characters.
struct Field {
  char* at;
  uint32_t width;
};

// Digits of a number in a field: right-aligned, cut to the last width digits.
void PutNumber(Field field, uint64_t value) {
  char digits[24];
  uint32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (uint32_t i = 0; i < count && i < field.width; ++i) field.at[field.width - 1 - i] = digits[i];
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The next piece of the current description line, at most limit characters,
// copied to out with tabs and zero bytes as blanks; returns its length.
uint32_t TakeDescriptionPiece(Expansion& e, char* out, uint32_t limit) {
  const FileRecord& f = *e.file;
  uint32_t d = e.descriptionPos;
  uint32_t length = 0;
  while (d < f.descriptionLength && length < limit && !IsLineBreak(f.description[d])) {
    char c = f.description[d++];
    out[length++] = (c == '\t' || c == 0) ? ' ' : c;
  }
  while (d < f.descriptionLength && IsLineBreak(f.description[d])) ++d;
  e.descriptionPos = d;
  return length;
}

// The rest of the current description line, unpadded, appended to the output.
void AppendDescriptionLine(Expansion& e) {
  const FileRecord& f = *e.file;
  uint32_t end = e.descriptionPos;
  while (end < f.descriptionLength && !IsLineBreak(f.description[end])) ++end;
  size_t start = e.out.size();
  e.out.resize(start + (end - e.descriptionPos));
  TakeDescriptionPiece(e, e.out.data() + start, end - e.descriptionPos);
}

void TakeNamePiece(const char* name, uint32_t length, uint32_t& pos, Field field) {
  if (pos >= length) return;
  uint32_t count = length - pos < field.width ? length - pos : field.width;
  CopyMemory8(field.at, name + pos, static_cast<int>(count));
  pos += count;
}

uint64_t Kilobytes(uint32_t bytes) { return bytes / 1024u; }

// What a field shows, resolved once from its known name.
enum class FieldValue : uint8_t {
  Padding, Day, Month, Year, Hour, Minute, Second, Hundredths, Number, AreaName, Size,
  FileCount, SumSize, SumCount, Description, LongName, ShortName
};

FieldValue ValueOfName(const char* name) {
  static const struct {
    const char* name;
    FieldValue value;
  } kValues[] = {
      {"DATE", FieldValue::Day},        {"MONT", FieldValue::Month},     {"YEAR", FieldValue::Year},
      {"HOUR", FieldValue::Hour},       {"MINT", FieldValue::Minute},    {"SECS", FieldValue::Second},
      {"HSEC", FieldValue::Hundredths}, {"NUMB", FieldValue::Number},    {"AREA", FieldValue::AreaName},
      {"SIZE", FieldValue::Size},       {"FCOL", FieldValue::FileCount}, {"SUMS", FieldValue::SumSize},
      {"SUMC", FieldValue::SumCount},   {"COMM", FieldValue::Description},
      {"LFILE", FieldValue::LongName},  {"SFILE", FieldValue::ShortName},
  };
  for (const auto& v : kValues) {
    if (NameIs(name, v.name)) return v.value;
  }
  return FieldValue::Padding;
}

// Fills a field for a known name; unknown names leave the padding alone.
void FillField(Expansion& e, FieldValue value, Field field, bool& wholeAreaName) {
  const FileRecord* f = e.file;
  switch (e.kind) {
    case TemplateKind::ListHeader:
      switch (value) {
        case FieldValue::Day: PutNumber(field, e.date->day); break;
        case FieldValue::Month: PutNumber(field, e.date->month); break;
        case FieldValue::Year: PutNumber(field, e.date->year); break;
        case FieldValue::Hour: PutNumber(field, e.time->hour); break;
        case FieldValue::Minute: PutNumber(field, e.time->minute); break;
        case FieldValue::Second: PutNumber(field, e.time->second); break;
        case FieldValue::Hundredths: PutNumber(field, e.time->hundredths); break;
        default: break;
      }
      return;
    case TemplateKind::AreaHeader:
    case TemplateKind::ListFooter:
      if (value == FieldValue::SumSize) { PutNumber(field, e.sumKilobytes); return; }
      if (value == FieldValue::SumCount) { PutNumber(field, e.sumFiles); return; }
      if (!e.area) return;  // no current area: a padding field
      switch (value) {
        case FieldValue::Number: PutNumber(field, e.areaNumber); break;
        case FieldValue::Size: PutNumber(field, Kilobytes(e.area->totalSize)); break;
        case FieldValue::FileCount: PutNumber(field, e.area->fileCount); break;
        case FieldValue::AreaName: wholeAreaName = true; break;
        default: break;
      }
      return;
    case TemplateKind::FileLines:
      switch (value) {
        case FieldValue::Number: PutNumber(field, e.fileNumber); break;
        case FieldValue::Size: PutNumber(field, Kilobytes(f->size)); break;
        case FieldValue::Day: PutNumber(field, f->fileDate & 31u); break;
        case FieldValue::Month: PutNumber(field, (f->fileDate >> 5) & 15u); break;
        case FieldValue::Year: PutNumber(field, 1980u + (f->fileDate >> 9)); break;
        case FieldValue::Hour: PutNumber(field, f->fileTime >> 11); break;
        case FieldValue::Minute: PutNumber(field, (f->fileTime >> 5) & 63u); break;
        case FieldValue::Second: PutNumber(field, (f->fileTime & 31u) * 2u); break;
        case FieldValue::Description: TakeDescriptionPiece(e, field.at, field.width); break;
        case FieldValue::LongName:
          TakeNamePiece(f->longName, f->longNameLength, e.longNamePos, field);
          break;
        case FieldValue::ShortName: {
          bool useLong = f->shortNameLength == 0;
          TakeNamePiece(useLong ? f->longName : f->shortName,
                        useLong ? f->longNameLength : f->shortNameLength, e.shortNamePos, field);
          break;
        }
        default: break;
      }
      return;
    case TemplateKind::AreaFooter:
      return;
  }
}

// Reads the decimal number at text + offset when the text reaches that far.
void ReadParameter(const char* text, int textLength, int offset, int32_t& value, int& digits) {
  value = 0;
  digits = 0;
  if (offset >= textLength) return;
  value = ParseDecimal(text + offset);
  digits = CountLeadingDigits(text + offset);
}

// What a "%" starts, read once from the template; the walk goes on at next.
enum class MacroKind : uint8_t {
  Swallow, Field, WholeName, DescriptionLine, LineBreak, AreaLoop, FileLoop
};

struct Macro {
  MacroKind kind = MacroKind::Swallow;
  int next = 0;
  int skipTo = 0;  // loops: just after the body, for a loop that does not run
  FieldValue value = FieldValue::Padding;
  char pad = 0;
  uint32_t width = 0;
  bool shortName = false;  // WholeName, FileLoop: the short name
};

// A field macro: the "&" stands at amp.
void ReadField(TemplateKind kind, const char* text, int textLength, int percent, int amp,
               Macro* m) {
  const char* name = MatchFieldName(kind, text + percent + 1, amp - percent - 1);
  int32_t fillCode, fieldWidth;
  int fillDigits, widthDigits;
  ReadParameter(text, textLength, amp + 1, fillCode, fillDigits);
  ReadParameter(text, textLength, amp + 4, fieldWidth, widthDigits);
  int next = amp + fillDigits + widthDigits + 2;
  if (next > textLength) next = textLength;
  // A template may ask for any width; a field never grows past what a template can hold.
  if (fieldWidth > kMaxFieldWidth) fieldWidth = kMaxFieldWidth;
  m->kind = MacroKind::Field;
  m->next = next;
  m->value = name ? ValueOfName(name) : FieldValue::Padding;
  m->pad = static_cast<char>(fillCode & 0xFF);
  m->width = fieldWidth > 0 ? static_cast<uint32_t>(fieldWidth) : 0;
}

void ExpandField(Expansion& e, const Macro& m) {
  size_t start = e.out.size();
  e.out.append(m.width, m.pad);
  bool wholeAreaName = false;
  if (m.value != FieldValue::Padding) FillField(e, m.value, Field{e.out.data() + start, m.width}, wholeAreaName);
  if (wholeAreaName) {
    // The area name is written whole; a shorter one is padded to the width.
    const char* areaName = e.area->nameCount > 0 && e.area->names[0] ? e.area->names[0] : "";
    uint32_t length = static_cast<uint32_t>(StringLength(areaName));
    e.out.resize(start);
    e.out.append(areaName, length);
    if (length < m.width) e.out.append(m.width - length, m.pad);
  }
}

void AppendWholeName(Expansion& e, bool shortName) {
  const FileRecord& f = *e.file;
  if (!shortName) {
    e.out.append(f.longName ? f.longName : "", f.longName ? f.longNameLength : 0);
    e.longNamePos = f.longNameLength;
    return;
  }
  if (f.shortNameLength == 0) e.out.append(f.longName ? f.longName : "", f.longName ? f.longNameLength : 0);
  else e.out.append(f.shortName, f.shortNameLength);
  e.shortNamePos = f.shortNameLength;
}

bool FileLoopHasText(const Expansion& e, bool shortName) {
  const FileRecord& f = *e.file;
  if (e.descriptionPos < f.descriptionLength) return true;
  return shortName ? e.shortNamePos < f.shortNameLength : e.longNamePos < f.longNameLength;
}

// Index just after the first "}" at or after from, or the end of the text.
int SkipLoopBody(const char* text, int textLength, int from) {
  for (int i = from; i < textLength; ++i) {
    if (text[i] == '}') return i + 1;
  }
  return textLength;
}

int NextListedArea(int after) {
  for (int i = after + 1; i < areaItemCount; ++i) {
    if (areaItems[i] && areaItems[i]->listed == 1) return i;
  }
  return -1;
}

uint32_t ListedOrdinal(int index) {
  uint32_t n = 0;
  for (int i = 0; i <= index && i < areaItemCount; ++i) {
    if (areaItems[i] && areaItems[i]->listed == 1) ++n;
  }
  return n;
}

void SetFooterArea(Expansion& e, int index) {
  e.area = index >= 0 ? areaItems[index] : nullptr;
  e.areaNumber = index >= 0 ? ListedOrdinal(index) : 0;
}

bool StartsWithNoCase(const char* text, const char* word) {
  return CompareNoCaseN(text, word, StringLength(word)) == 0;
}

// Reads the macro whose "%" stands at percent.
Macro ReadMacro(TemplateKind kind, const char* text, int textLength, int percent) {
  Macro m;
  m.next = textLength;  // a "%" that starts no macro swallows the rest
  const char* after = text + percent + 1;
  for (int k = 0;; ++k) {
    int at = percent + k;
    if (at >= textLength) return m;
    if (text[at] == '&') {
      ReadField(kind, text, textLength, percent, at, &m);
      return m;
    }
    if (kind == TemplateKind::FileLines) {
      char following = at + 1 < textLength ? text[at + 1] : 0;
      if (k == 5 && following != '&' && (StartsWithNoCase(after, "LFILE") || StartsWithNoCase(after, "SFILE"))) {
        m.kind = MacroKind::WholeName;
        m.shortName = FoldCase(static_cast<uint8_t>(after[0])) == 'S';
        m.next = at + 1;
        return m;
      }
      if (k == 4 && following != '&' && StartsWithNoCase(after, "COMM")) {
        m.kind = MacroKind::DescriptionLine;
        m.next = at + 1;
        return m;
      }
    }
    if (k == 5 && StartsWithNoCase(after, "ENTER")) {
      m.kind = MacroKind::LineBreak;
      m.next = at + 1;
      return m;
    }
    if (kind == TemplateKind::ListFooter && k == 10 && StartsWithNoCase(after, "FOR(AREA){")) {
      m.kind = MacroKind::AreaLoop;
      m.next = at + 1;
      m.skipTo = SkipLoopBody(text, textLength, at + 1);
      return m;
    }
    if (kind == TemplateKind::FileLines && k == 17 &&
        (StartsWithNoCase(after, "FOR(COMM||LFILE){") || StartsWithNoCase(after, "FOR(COMM||SFILE){"))) {
      m.kind = MacroKind::FileLoop;
      m.shortName = FoldCase(static_cast<uint8_t>(after[10])) == 'S';
      m.next = at + 1;
      m.skipTo = SkipLoopBody(text, textLength, at + 1);
      return m;
    }
  }
}

// The macros of one template, read at their first use: the file lines of an
// area expand the same template for every file.
struct MacroCache {
  int textLength = 0;
  std::vector<Macro> macros;  // by the position of the "%"
  std::vector<uint8_t> read;
  std::vector<int> runEnds;   // by the start of a run of plain characters; 0 unknown
};

void StartMacroCache(MacroCache& cache, int textLength) {
  cache.textLength = textLength;
  cache.macros.assign(static_cast<size_t>(textLength), Macro{});
  cache.read.assign(static_cast<size_t>(textLength), 0);
  cache.runEnds.assign(static_cast<size_t>(textLength), 0);
}

Macro MacroAt(Expansion& e, const char* text, int textLength, int percent) {
  MacroCache* cache = e.cache;
  if (cache == nullptr || static_cast<size_t>(percent) >= cache->macros.size()) {
    return ReadMacro(e.kind, text, textLength, percent);
  }
  size_t at = static_cast<size_t>(percent);
  if (!cache->read[at]) {
    cache->macros[at] = ReadMacro(e.kind, text, textLength, percent);
    cache->read[at] = 1;
  }
  return cache->macros[at];
}

// The characters Walk treats apart from plain text.
bool IsTemplateMark(char c) { return c == '%' || c == '}' || c == '\r' || c == '\n'; }

// Where the run of plain characters that starts at i ends.
int PlainRunEnd(Expansion& e, const char* text, int textLength, int i) {
  MacroCache* cache = e.cache;
  bool kept = cache != nullptr && static_cast<size_t>(i) < cache->runEnds.size();
  if (kept && cache->runEnds[static_cast<size_t>(i)] != 0) return cache->runEnds[static_cast<size_t>(i)];
  int end = i + 1;
  while (end < textLength && !IsTemplateMark(text[end])) ++end;
  if (kept) cache->runEnds[static_cast<size_t>(i)] = end;
  return end;
}

// Walks the template once, appending to e.out.
void Walk(Expansion& e, const char* text) {
  const int textLength = e.cache ? e.cache->textLength : StringLength(text);
  int loopStart = -1;        // the "%" of the active loop's header
  int footerArea = -1;       // the list footer's current area
  uint32_t passStartD = 0, passStartL = 0, passStartS = 0;
  if (e.kind == TemplateKind::ListFooter) {
    footerArea = NextListedArea(-1);
    SetFooterArea(e, footerArea);
  }

  int i = 0;
  while (i < textLength) {
    char c = text[i];
    if (c == '\r' || c == '\n') { ++i; continue; }
    if (c == '}') {
      if (loopStart < 0) { e.out += c; ++i; continue; }
      if (e.kind == TemplateKind::ListFooter) {
        footerArea = NextListedArea(footerArea);
        SetFooterArea(e, footerArea);
      } else if (e.descriptionPos == passStartD && e.longNamePos == passStartL &&
                 e.shortNamePos == passStartS) {
        // A pass that took no text would repeat forever: the loop ends here.
        loopStart = -1;
        ++i;
        continue;
      }
      i = loopStart;
      loopStart = -1;
      continue;
    }
    if (c != '%') {  // a run of plain characters, copied as it stands
      int end = PlainRunEnd(e, text, textLength, i);
      e.out.append(text + i, static_cast<size_t>(end - i));
      i = end;
      continue;
    }

    const Macro m = MacroAt(e, text, textLength, i);
    switch (m.kind) {
      case MacroKind::Swallow: break;
      case MacroKind::Field: ExpandField(e, m); break;
      case MacroKind::WholeName: AppendWholeName(e, m.shortName); break;
      case MacroKind::DescriptionLine: AppendDescriptionLine(e); break;
      case MacroKind::LineBreak: e.out += "\r\n"; break;
      case MacroKind::AreaLoop:
        if (footerArea < 0) {
          i = m.skipTo;
          continue;
        }
        loopStart = i;
        break;
      case MacroKind::FileLoop:
        if (!FileLoopHasText(e, m.shortName)) {
          loopStart = -1;
          i = m.skipTo;
          continue;
        }
        loopStart = i;
        passStartD = e.descriptionPos;
        passStartL = e.longNamePos;
        passStartS = e.shortNamePos;
        break;
    }
    i = m.next;
  }
}

void WriteOut(const std::string& text) {
  if (listHandle == -1 || text.empty()) return;
  // Large outputs go in pieces; each piece is one write.
  size_t done = 0;
  while (done < text.size()) {
    size_t piece = text.size() - done;
    if (piece > 1u << 30) piece = 1u << 30;
    int written = FileWrite(listHandle, text.data() + done, static_cast<int>(piece));
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

const char* Safe(const char* t) { return t ? t : ""; }

// The file lines of one file, appended to what e.out already holds.
void WalkFileLine(Expansion& e, const char* templateText, const FileRecord& file,
                  uint32_t fileNumber) {
  e.kind = TemplateKind::FileLines;
  e.file = &file;
  e.fileNumber = fileNumber;
  e.descriptionPos = e.longNamePos = e.shortNamePos = 0;
  Walk(e, Safe(templateText));
}

}  // namespace

std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time) {
  Expansion e;
  e.kind = TemplateKind::ListHeader;
  e.date = &date;
  e.time = &time;
  Walk(e, Safe(templateText));
  return e.out;
}

std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber) {
  Expansion e;
  e.kind = TemplateKind::AreaHeader;
  e.area = &area;
  e.areaNumber = areaNumber;
  Walk(e, Safe(templateText));
  return e.out;
}

std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber) {
  Expansion e;
  WalkFileLine(e, templateText, file, fileNumber);
  return e.out;
}

std::string ExpandAreaFooterText(const char* templateText) {
  Expansion e;
  e.kind = TemplateKind::AreaFooter;
  Walk(e, Safe(templateText));
  return e.out;
}

std::string ExpandListFooterText(const char* templateText) {
  Expansion e;
  e.kind = TemplateKind::ListFooter;
  for (int i = 0; i < areaItemCount; ++i) {
    const AreaRecord* a = areaItems[i];
    if (!a || a->listed != 1) continue;
    e.sumKilobytes += Kilobytes(a->totalSize);
    e.sumFiles += a->fileCount;
  }
  Walk(e, Safe(templateText));
  return e.out;
}

void ExpandListHeader(const char* templateText) {
  DateRecord date{};
  TimeRecord time{};
  GetDate(&date);
  GetTime(&time);
  WriteOut(ExpandListHeaderText(templateText, date, time));
}

void ExpandAreaHeader(const char* templateText) {
  if (currentArea < 0 || currentArea >= areaItemCount || !areaItems[currentArea]) return;
  WriteOut(ExpandAreaHeaderText(templateText, *areaItems[currentArea], ListedOrdinal(currentArea)));
}

void ExpandFileLines(const char* templateText) {
  if (currentArea < 0 || currentArea >= areaItemCount || !areaItems[currentArea]) return;
  uint32_t count = areaItems[currentArea]->fileCount;
  if (count > areaFilesHeld) count = areaFilesHeld;  // the records LoadAreaFiles read
  // The lines of many files go out together, in writes of about kOutputChunk
  // bytes; everything is written when the call returns.
  static Expansion e;  // keeps its output buffer from call to call
  static MacroCache macros;
  e.out.clear();
  StartMacroCache(macros, StringLength(Safe(templateText)));
  e.cache = &macros;
  for (uint32_t i = 0; i < count; ++i) {
    if (escPressed) {
      AskAbort(LangEntry(19));
      if (abortRequested == 1) break;
    }
    if (!areaFiles || !areaFiles[i]) break;
    WalkFileLine(e, templateText, *areaFiles[i], i + 1);
    if (e.out.size() >= kOutputChunk) {
      WriteOut(e.out);
      e.out.clear();
    }
  }
  WriteOut(e.out);
  e.out.clear();
  if (e.out.capacity() > 4 * kOutputChunk) e.out.shrink_to_fit();  // after a huge description
}

void ExpandAreaFooter(const char* templateText) { WriteOut(ExpandAreaFooterText(templateText)); }

void ExpandListFooter(const char* templateText) { WriteOut(ExpandListFooterText(templateText)); }
