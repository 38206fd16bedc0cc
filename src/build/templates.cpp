#include "build/templates.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/messages.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

int listHandle = -1;
int listWriteError = 0;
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

// The output of an expansion: a char buffer that grows, kept by its owner.
struct OutBuffer {
  char* data = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  bool failed = false;  // memory ran out: the output stops there
};

// Makes room for count more characters; false when memory runs out.
bool GrowOut(OutBuffer& out, size_t count) {
  size_t capacity = out.capacity < 4096 ? 4096 : out.capacity;
  while (capacity - out.used < count) capacity *= 2;
  char* grown = static_cast<char*>(std::realloc(out.data, capacity));
  if (grown == nullptr) {
    out.failed = true;
    return false;
  }
  out.data = grown;
  out.capacity = capacity;
  return true;
}

inline bool ReserveOut(OutBuffer& out, size_t count) {
  return out.capacity - out.used >= count || GrowOut(out, count);
}

void FreeOut(OutBuffer& out) {
  std::free(out.data);
  out = OutBuffer{};
}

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
  OutBuffer* out = nullptr;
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
inline void PutNumber(Field field, uint64_t value) {
  char* at = field.at + field.width;
  for (uint32_t n = 0; n < field.width; ++n) {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
    if (value == 0) break;
  }
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The next piece of the current description line, at most limit characters,
// copied to out with tabs and zero bytes as blanks; returns its length.
uint32_t TakeDescriptionPiece(Expansion& e, char* out, uint32_t limit) {
  const FileRecord& f = *e.file;
  uint32_t d = e.descriptionPos;
  uint32_t left = f.descriptionLength - d;
  const char* from = f.description + d;
  uint32_t most = left < limit ? left : limit;
  uint32_t length = 0;
  for (; length < most; ++length) {
    char c = from[length];
    if (IsLineBreak(c)) break;
    out[length] = (c == '\t' || c == 0) ? ' ' : c;
  }
  d += length;
  while (d < f.descriptionLength && IsLineBreak(f.description[d])) ++d;
  e.descriptionPos = d;
  return length;
}

// The rest of the current description line, unpadded, appended to the output.
bool AppendDescriptionLine(Expansion& e) {
  const FileRecord& f = *e.file;
  uint32_t end = e.descriptionPos;
  while (end < f.descriptionLength && !IsLineBreak(f.description[end])) ++end;
  OutBuffer& out = *e.out;
  if (!ReserveOut(out, end - e.descriptionPos)) return false;
  out.used += TakeDescriptionPiece(e, out.data + out.used, end - e.descriptionPos);
  return true;
}

inline void TakeNamePiece(const char* name, uint32_t length, uint32_t& pos, Field field) {
  if (pos >= length) return;
  uint32_t count = length - pos < field.width ? length - pos : field.width;
  std::memcpy(field.at, name + pos, count);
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

// Fills a field of a header or footer for a known name; unknown names leave
// the padding alone. The file lines have steps of their own for their fields.
void FillField(Expansion& e, FieldValue value, Field field, bool& wholeAreaName) {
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

// What a "%" starts, read from the template; the template goes on at next.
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

// A template is compiled once into steps, then run once per expansion (the
// file lines of an area: once per file). What a template position does
// depends only on the position and the loop state, so each step stands for
// one position and names the step of the position that follows it. Output
// that never changes (plain characters, line breaks, %ENTER, fields of an
// unknown name) is gathered into the tail of the step before it, written when
// that step goes on to its next (a Text step has nothing but its tail).
enum class StepOp : uint8_t {
  End, Text, Close, WholeLongName, WholeShortName, DescriptionLine, AreaLoop, FileLoop,
  FileNumber, FileSize, FileDay, FileMonth, FileYear, FileHour, FileMinute, FileSecond,
  FileDescription, FileLongName, FileShortName, OtherField
};

struct Step {
  StepOp op = StepOp::End;
  char pad = 0;
  FieldValue value = FieldValue::Padding;  // OtherField
  bool shortName = false;                  // FileLoop
  uint32_t width = 0;                      // fields
  uint32_t tailAt = 0;                     // the tail: where it starts in Program::text
  uint32_t tailLength = 0;
  int next = 0;    // the step that follows, after the tail
  int skipTo = 0;  // loops: the step after the body
};

struct Program {
  std::vector<Step> steps;
  std::string text;         // the characters of the tails
  std::vector<int> stepAt;  // by template position: its step, -1 when not compiled
  int entry = 0;
};

StepOp FieldOp(TemplateKind kind, FieldValue value) {
  if (kind != TemplateKind::FileLines) return StepOp::OtherField;
  switch (value) {
    case FieldValue::Number: return StepOp::FileNumber;
    case FieldValue::Size: return StepOp::FileSize;
    case FieldValue::Day: return StepOp::FileDay;
    case FieldValue::Month: return StepOp::FileMonth;
    case FieldValue::Year: return StepOp::FileYear;
    case FieldValue::Hour: return StepOp::FileHour;
    case FieldValue::Minute: return StepOp::FileMinute;
    case FieldValue::Second: return StepOp::FileSecond;
    case FieldValue::Description: return StepOp::FileDescription;
    case FieldValue::LongName: return StepOp::FileLongName;
    case FieldValue::ShortName: return StepOp::FileShortName;
    default: return StepOp::OtherField;
  }
}

// The characters a template treats apart from plain text.
bool IsTemplateMark(char c) { return c == '%' || c == '}' || c == '\r' || c == '\n'; }

// Appends the fixed output of what stands at p to into; returns the position
// after it, or p when what stands there is not fixed.
int TakeFixed(TemplateKind kind, const char* text, int textLength, int p, std::string& into) {
  char c = text[p];
  if (c == '\r' || c == '\n') return p + 1;
  if (c == '}') return p;
  if (c != '%') {
    int end = p + 1;
    while (end < textLength && !IsTemplateMark(text[end])) ++end;
    into.append(text + p, static_cast<size_t>(end - p));
    return end;
  }
  Macro m = ReadMacro(kind, text, textLength, p);
  switch (m.kind) {
    case MacroKind::Swallow: return m.next;
    case MacroKind::LineBreak: into += "\r\n"; return m.next;
    case MacroKind::Field:
      if (m.value != FieldValue::Padding) return p;
      into.append(m.width, m.pad);
      return m.next;
    default: return p;
  }
}

// Appends the fixed output from p on to the program's text, up to what is not
// fixed or a position already compiled (other than own, the position being
// compiled); returns where it stopped.
int TakeFixedRun(Program& program, TemplateKind kind, const char* text, int textLength, int p, int own) {
  while (p < textLength && (p == own || program.stepAt[static_cast<size_t>(p)] < 0)) {
    int after = TakeFixed(kind, text, textLength, p, program.text);
    if (after == p) break;
    p = after;
  }
  return p;
}

// Compiles the positions from start on until one already compiled or the end;
// returns the step of start. Loops whose skip target is still to compile go
// to pending.
int CompileFrom(Program& program, TemplateKind kind, const char* text, int textLength, int start,
                std::vector<std::pair<int, int>>& pending) {
  int first = -1;
  int previous = -1;
  int p = start;
  for (;;) {
    int known = program.stepAt[static_cast<size_t>(p)];
    if (known >= 0) {
      if (previous >= 0) program.steps[static_cast<size_t>(previous)].next = known;
      return first >= 0 ? first : known;
    }
    int s = static_cast<int>(program.steps.size());
    program.steps.emplace_back();
    program.stepAt[static_cast<size_t>(p)] = s;
    if (previous >= 0) program.steps[static_cast<size_t>(previous)].next = s;
    if (first < 0) first = s;
    Step step;
    if (p == textLength) {
      program.steps[static_cast<size_t>(s)] = step;  // End
      return first;
    }
    size_t tailAt = program.text.size();
    int following = TakeFixedRun(program, kind, text, textLength, p, p);
    if (following != p) {
      step.op = StepOp::Text;
    } else if (text[p] == '}') {
      step.op = StepOp::Close;
      following = p + 1;
    } else {
      Macro m = ReadMacro(kind, text, textLength, p);
      following = m.next;
      switch (m.kind) {
        case MacroKind::Field:
          step.op = FieldOp(kind, m.value);
          step.value = m.value;
          step.pad = m.pad;
          step.width = m.width;
          break;
        case MacroKind::WholeName:
          step.op = m.shortName ? StepOp::WholeShortName : StepOp::WholeLongName;
          break;
        case MacroKind::DescriptionLine: step.op = StepOp::DescriptionLine; break;
        case MacroKind::AreaLoop:
        case MacroKind::FileLoop:
          step.op = m.kind == MacroKind::AreaLoop ? StepOp::AreaLoop : StepOp::FileLoop;
          step.shortName = m.shortName;
          pending.emplace_back(s, m.skipTo);
          break;
        case MacroKind::Swallow:
        case MacroKind::LineBreak: break;  // fixed output, taken above
      }
      following = TakeFixedRun(program, kind, text, textLength, following, -1);
    }
    step.tailAt = static_cast<uint32_t>(tailAt);
    step.tailLength = static_cast<uint32_t>(program.text.size() - tailAt);
    program.steps[static_cast<size_t>(s)] = step;
    previous = s;
    p = following;
  }
}

void CompileTemplate(Program& program, TemplateKind kind, const char* text) {
  int textLength = StringLength(text);
  program.steps.clear();
  program.text.clear();
  program.stepAt.assign(static_cast<size_t>(textLength) + 1, -1);
  std::vector<std::pair<int, int>> pending;
  program.entry = CompileFrom(program, kind, text, textLength, 0, pending);
  while (!pending.empty()) {
    std::pair<int, int> loop = pending.back();
    pending.pop_back();
    int target = CompileFrom(program, kind, text, textLength, loop.second, pending);
    program.steps[static_cast<size_t>(loop.first)].skipTo = target;
  }
}

// Appends a field of width pad characters, to be filled through field; false
// when memory runs out.
inline bool PutField(OutBuffer& out, const Step& step, Field& field) {
  if (!ReserveOut(out, step.width)) return false;
  field.at = out.data + out.used;
  field.width = step.width;
  std::memset(field.at, static_cast<unsigned char>(step.pad), step.width);
  out.used += step.width;
  return true;
}

inline bool Append(OutBuffer& out, const char* text, size_t length) {
  if (!ReserveOut(out, length)) return false;
  if (length > 0) std::memcpy(out.data + out.used, text, length);
  out.used += length;
  return true;
}

// A header or footer field; the area name is written whole, a shorter one
// padded to the width.
bool PutOtherField(Expansion& e, const Step& step) {
  OutBuffer& out = *e.out;
  size_t start = out.used;
  Field field;
  if (!PutField(out, step, field)) return false;
  bool wholeAreaName = false;
  FillField(e, step.value, field, wholeAreaName);
  if (!wholeAreaName) return true;
  const char* areaName = e.area->nameCount > 0 && e.area->names[0] ? e.area->names[0] : "";
  uint32_t length = static_cast<uint32_t>(StringLength(areaName));
  out.used = start;
  if (!Append(out, areaName, length)) return false;
  if (length >= step.width) return true;
  if (!ReserveOut(out, step.width - length)) return false;
  std::memset(out.data + out.used, static_cast<unsigned char>(step.pad), step.width - length);
  out.used += step.width - length;
  return true;
}

bool AppendWholeName(Expansion& e, bool shortName) {
  const FileRecord& f = *e.file;
  OutBuffer& out = *e.out;
  if (!shortName) {
    e.longNamePos = f.longNameLength;
    return Append(out, f.longName ? f.longName : "", f.longName ? f.longNameLength : 0);
  }
  e.shortNamePos = f.shortNameLength;
  if (f.shortNameLength == 0)
    return Append(out, f.longName ? f.longName : "", f.longName ? f.longNameLength : 0);
  return Append(out, f.shortName, f.shortNameLength);
}

// Runs a compiled template once, appending to e.out; stops early only when
// memory runs out.
void Run(Expansion& e, const Program& program) {
  OutBuffer& out = *e.out;
  if (out.data == nullptr && !GrowOut(out, 1)) return;  // the steps write through a real pointer
  const Step* steps = program.steps.data();
  const char* fixed = program.text.data();
  const FileRecord* f = e.file;
  int loopStart = -1;   // the step of the active loop's header
  int footerArea = -1;  // the list footer's current area
  uint32_t passStartD = 0, passStartL = 0, passStartS = 0;
  if (e.kind == TemplateKind::ListFooter) {
    footerArea = NextListedArea(-1);
    SetFooterArea(e, footerArea);
  }

  int s = program.entry;
  for (;;) {
    const Step& step = steps[s];
    Field field;
    switch (step.op) {
      case StepOp::End: return;
      case StepOp::Text: break;
      // The fields of a file line, each padded first and then filled.
      case StepOp::FileNumber:
        if (!PutField(out, step, field)) return;
        PutNumber(field, e.fileNumber);
        break;
      case StepOp::FileSize:
        if (!PutField(out, step, field)) return;
        PutNumber(field, Kilobytes(f->size));
        break;
      case StepOp::FileDay:
        if (!PutField(out, step, field)) return;
        PutNumber(field, f->fileDate & 31u);
        break;
      case StepOp::FileMonth:
        if (!PutField(out, step, field)) return;
        PutNumber(field, (f->fileDate >> 5) & 15u);
        break;
      case StepOp::FileYear:
        if (!PutField(out, step, field)) return;
        PutNumber(field, 1980u + (f->fileDate >> 9));
        break;
      case StepOp::FileHour:
        if (!PutField(out, step, field)) return;
        PutNumber(field, f->fileTime >> 11);
        break;
      case StepOp::FileMinute:
        if (!PutField(out, step, field)) return;
        PutNumber(field, (f->fileTime >> 5) & 63u);
        break;
      case StepOp::FileSecond:
        if (!PutField(out, step, field)) return;
        PutNumber(field, (f->fileTime & 31u) * 2u);
        break;
      case StepOp::FileDescription:
        if (!PutField(out, step, field)) return;
        TakeDescriptionPiece(e, field.at, field.width);
        break;
      case StepOp::FileLongName:
        if (!PutField(out, step, field)) return;
        TakeNamePiece(f->longName, f->longNameLength, e.longNamePos, field);
        break;
      case StepOp::FileShortName: {
        if (!PutField(out, step, field)) return;
        bool useLong = f->shortNameLength == 0;
        TakeNamePiece(useLong ? f->longName : f->shortName, useLong ? f->longNameLength : f->shortNameLength,
                      e.shortNamePos, field);
        break;
      }
      case StepOp::Close:
        if (loopStart < 0) {
          if (!Append(out, "}", 1)) return;
          break;
        }
        if (e.kind == TemplateKind::ListFooter) {
          footerArea = NextListedArea(footerArea);
          SetFooterArea(e, footerArea);
        } else if (e.descriptionPos == passStartD && e.longNamePos == passStartL &&
                   e.shortNamePos == passStartS) {
          // A pass that took no text would repeat forever: the loop ends here.
          loopStart = -1;
          break;
        }
        s = loopStart;
        loopStart = -1;
        continue;
      case StepOp::AreaLoop:
        if (footerArea < 0) {
          s = step.skipTo;
          continue;
        }
        loopStart = s;
        break;
      case StepOp::FileLoop:
        if (!FileLoopHasText(e, step.shortName)) {
          loopStart = -1;
          s = step.skipTo;
          continue;
        }
        loopStart = s;
        passStartD = e.descriptionPos;
        passStartL = e.longNamePos;
        passStartS = e.shortNamePos;
        break;
      case StepOp::WholeLongName:
      case StepOp::WholeShortName:
        if (!AppendWholeName(e, step.op == StepOp::WholeShortName)) return;
        break;
      case StepOp::DescriptionLine:
        if (!AppendDescriptionLine(e)) return;
        break;
      case StepOp::OtherField:
        if (!PutOtherField(e, step)) return;
        break;
    }
    // On to the next step, through the tail.
    if (!ReserveOut(out, step.tailLength)) return;
    std::memcpy(out.data + out.used, fixed + step.tailAt, step.tailLength);
    out.used += step.tailLength;
    s = step.next;
  }
}

void WriteOut(const char* text, size_t size) {
  if (listHandle == -1 || size == 0 || listWriteError != 0) return;
  // Large outputs go in pieces; each piece is one write.
  size_t done = 0;
  while (done < size) {
    size_t piece = size - done;
    if (piece > 1u << 30) piece = 1u << 30;
    int written = FileWrite(listHandle, text + done, static_cast<int>(piece));
    if (written <= 0) {
      listWriteError = LastFileError();
      if (listWriteError == 0) listWriteError = -1;
      return;
    }
    done += static_cast<size_t>(written);
  }
}

const char* Safe(const char* t) { return t ? t : ""; }

// Compiles and runs a template once; the output as a string.
std::string ExpandOnce(Expansion& e, const char* templateText) {
  Program program;
  CompileTemplate(program, e.kind, Safe(templateText));
  OutBuffer out;
  e.out = &out;
  Run(e, program);
  std::string text = out.used > 0 ? std::string(out.data, out.used) : std::string();
  FreeOut(out);
  e.out = nullptr;
  return text;
}

void StartFileLine(Expansion& e, const FileRecord& file, uint32_t fileNumber) {
  e.file = &file;
  e.fileNumber = fileNumber;
  e.descriptionPos = e.longNamePos = e.shortNamePos = 0;
}

}  // namespace

std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time) {
  Expansion e;
  e.kind = TemplateKind::ListHeader;
  e.date = &date;
  e.time = &time;
  return ExpandOnce(e, templateText);
}

std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber) {
  Expansion e;
  e.kind = TemplateKind::AreaHeader;
  e.area = &area;
  e.areaNumber = areaNumber;
  return ExpandOnce(e, templateText);
}

std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber) {
  Expansion e;
  e.kind = TemplateKind::FileLines;
  StartFileLine(e, file, fileNumber);
  return ExpandOnce(e, templateText);
}

std::string ExpandAreaFooterText(const char* templateText) {
  Expansion e;
  e.kind = TemplateKind::AreaFooter;
  return ExpandOnce(e, templateText);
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
  return ExpandOnce(e, templateText);
}

void ExpandListHeader(const char* templateText) {
  DateRecord date{};
  TimeRecord time{};
  GetDate(&date);
  GetTime(&time);
  std::string text = ExpandListHeaderText(templateText, date, time);
  WriteOut(text.data(), text.size());
}

void ExpandAreaHeader(const char* templateText) {
  if (currentArea < 0 || currentArea >= areaItemCount || !areaItems[currentArea]) return;
  std::string text = ExpandAreaHeaderText(templateText, *areaItems[currentArea], ListedOrdinal(currentArea));
  WriteOut(text.data(), text.size());
}

void ExpandFileLines(const char* templateText) {
  if (currentArea < 0 || currentArea >= areaItemCount || !areaItems[currentArea]) return;
  uint32_t count = areaItems[currentArea]->fileCount;
  if (count > areaFilesHeld) count = areaFilesHeld;  // the records LoadAreaFiles read
  // The template is compiled once for the area. The lines of many files go
  // out together, in writes of about kOutputChunk bytes; everything is written
  // when the call returns.
  static Program program;
  static OutBuffer out;  // kept from call to call
  CompileTemplate(program, TemplateKind::FileLines, Safe(templateText));
  out.used = 0;
  out.failed = false;
  Expansion e;
  e.kind = TemplateKind::FileLines;
  e.out = &out;
  for (uint32_t i = 0; i < count; ++i) {
    if (escPressed) {
      AskAbort(LangEntry(19));
      if (abortRequested == 1) break;
    }
    if (!areaFiles || !areaFiles[i]) break;
    StartFileLine(e, *areaFiles[i], i + 1);
    Run(e, program);
    if (out.failed) break;
    if (out.used >= kOutputChunk) {
      WriteOut(out.data, out.used);
      out.used = 0;
    }
  }
  WriteOut(out.data, out.used);
  out.used = 0;
  if (out.capacity > 4 * kOutputChunk) FreeOut(out);  // after a huge description
}

void ExpandAreaFooter(const char* templateText) {
  std::string text = ExpandAreaFooterText(templateText);
  WriteOut(text.data(), text.size());
}

void ExpandListFooter(const char* templateText) {
  std::string text = ExpandListFooterText(templateText);
  WriteOut(text.data(), text.size());
}
