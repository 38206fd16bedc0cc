#include "build/template_program.h"

#include <utility>

#include "platform/strings.h"

namespace {

constexpr int32_t kMaxFieldWidth = 65535;


// Field macro names of each kind, without their "&".
const char* const kListHeaderNames[] = {"DATE", "MONT", "YEAR", "HOUR", "MINT", "SECS", "HSEC", nullptr};
const char* const kAreaHeaderNames[] = {"NUMB", "AREA", "SIZE", "FCOL", nullptr};
const char* const kFileLineNames[] = {"NUMB", "SIZE", "DATE", "MONT",  "YEAR",  "HOUR",
                                      "MINT", "SECS", "COMM", "LFILE", "SFILE", "WCOMM", nullptr};
const char* const kAreaFooterNames[] = {nullptr};
const char* const kListFooterNames[] = {"NUMB", "AREA", "SIZE", "FCOL", "SUMS", "SUMC", nullptr};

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
      {"WCOMM", FieldValue::WrappedDescription},
  };
  for (const auto& v : kValues) {
    if (NameIs(name, v.name)) return v.value;
  }
  return FieldValue::Padding;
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
  Swallow, Field, WholeName, UrlName, DescriptionLine, LineBreak, AreaLoop, FileLoop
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

// Index just after the first "}" at or after from, or the end of the text.
int SkipLoopBody(const char* text, int textLength, int from) {
  for (int i = from; i < textLength; ++i) {
    if (text[i] == '}') return i + 1;
  }
  return textLength;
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
      // %ULFILE: the whole long name as a link's path, percent-encoded.
      if (k == 6 && following != '&' && StartsWithNoCase(after, "ULFILE")) {
        m.kind = MacroKind::UrlName;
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

StepOp FieldOp(TemplateKind kind, FieldValue value) {
  if (kind != TemplateKind::FileLines) return StepOp::OtherField;
  switch (value) {
    case FieldValue::Number:
    case FieldValue::Size:
    case FieldValue::Day:
    case FieldValue::Month:
    case FieldValue::Year:
    case FieldValue::Hour:
    case FieldValue::Minute:
    case FieldValue::Second: return StepOp::FileNumberField;
    case FieldValue::Description: return StepOp::FileDescription;
    case FieldValue::WrappedDescription: return StepOp::FileWrappedDescription;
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
        case MacroKind::UrlName: step.op = StepOp::UrlLongName; break;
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

}  // namespace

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

