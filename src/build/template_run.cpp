#include "build/template_run.h"

#include <cstring>

#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

namespace {

// The number of the area among the listed areas of the list (1 for the first).
uint32_t ListedOrdinal(const Expansion& e, int index) {
  uint32_t n = 0;
  for (int i = 0; i <= index && i < e.listAreaCount; ++i) {
    if (e.listAreas[i].listed) ++n;
  }
  return n;
}

// A field is written in place, in the expansion's output: width characters.
struct Field {
  char* at;
  uint32_t width;
};

// Digits of a date or time in a field: right-aligned, cut to the last width
// digits (so a two-digit year is the year's last two).
inline void PutNumber(Field field, uint64_t value) {
  char* at = field.at + field.width;
  for (uint32_t n = 0; n < field.width; ++n) {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
    if (value == 0) break;
  }
}

uint32_t DigitCount(uint64_t value) {
  uint32_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// A size or count: right-aligned in its field, or written whole when it has
// more digits than the field is wide (the field widens; a number is never cut).
// A field of width 0 stays empty. False when memory runs out.
bool AppendWholeNumber(OutBuffer& out, const Step& step, uint64_t value) {
  uint32_t width = step.width;
  if (width == 0) return true;
  uint32_t digits = DigitCount(value);
  uint32_t length = digits > width ? digits : width;
  if (!ReserveOut(out, length)) return false;
  char* at = out.data + out.used;
  std::memset(at, static_cast<unsigned char>(step.pad), length - digits);
  PutNumber(Field{at + length - digits, digits}, value);
  out.used += length;
  return true;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The next piece of the current description line, at most limit characters,
// copied to out with tabs and zero bytes as blanks; returns its length.
uint32_t TakeDescriptionPiece(Expansion& e, char* out, uint32_t limit) {
  const FileRecord& f = *e.file;
  uint32_t d = e.descriptionPos;
  uint32_t left = f.descriptionLength - d;
  const char* from = FileDescription(f) + d;
  uint32_t most = left < limit ? left : limit;
  uint32_t length = 0;
  for (; length < most; ++length) {
    char c = from[length];
    if (IsLineBreak(c)) break;
    out[length] = (c == '\t' || c == 0) ? ' ' : c;
  }
  d += length;
  while (d < f.descriptionLength && IsLineBreak(FileDescription(f)[d])) ++d;
  e.descriptionPos = d;
  return length;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == 0; }

// The next piece of the current description line wrapped at words: what fits
// in limit characters, cut after the last whole word (a word longer than the
// field is cut at its width); the blanks at the cut are passed over, so the
// next piece starts with a word. Returns the length copied to out.
uint32_t TakeWrappedPiece(Expansion& e, char* out, uint32_t limit) {
  const FileRecord& f = *e.file;
  const char* from = FileDescription(f) + e.descriptionPos;
  uint32_t left = f.descriptionLength - e.descriptionPos;
  uint32_t rest = 0;
  while (rest < left && rest <= limit && !IsLineBreak(from[rest])) ++rest;
  if (rest <= limit) return TakeDescriptionPiece(e, out, limit);  // the rest of the line fits
  uint32_t cut = limit;
  if (!IsBlank(from[limit])) {
    uint32_t blank = limit;
    while (blank > 0 && !IsBlank(from[blank - 1])) --blank;
    if (blank > 1) cut = blank - 1;  // a word that fills the field from its start is cut
  }
  uint32_t length = cut;
  while (length > 0 && IsBlank(from[length - 1])) --length;
  if (length == 0) length = cut;  // only blanks before the cut: kept as they are
  for (uint32_t i = 0; i < length; ++i) out[i] = IsBlank(from[i]) ? ' ' : from[i];
  uint32_t d = e.descriptionPos + cut;
  while (d < f.descriptionLength && IsBlank(FileDescription(f)[d])) ++d;
  while (d < f.descriptionLength && IsLineBreak(FileDescription(f)[d])) ++d;
  e.descriptionPos = d;
  return length;
}

// The rest of the current description line, unpadded, appended to the output.
bool AppendDescriptionLine(Expansion& e) {
  const FileRecord& f = *e.file;
  uint32_t end = e.descriptionPos;
  while (end < f.descriptionLength && !IsLineBreak(FileDescription(f)[end])) ++end;
  OutBuffer& out = *e.out;
  if (!ReserveOut(out, end - e.descriptionPos)) return false;
  out.used += TakeDescriptionPiece(e, out.data + out.used, end - e.descriptionPos);
  return true;
}

inline void TakeNamePiece(const char* name, uint32_t length, uint32_t& pos, Field field) {
  if (pos >= length) return;
  uint32_t count = length - pos < field.width ? length - pos : field.width;
  std::memcpy(field.at, name + pos, count);
  ReplaceControls(field.at, count);  // a name never breaks a list's line
  pos += count;
}

uint64_t Kilobytes(uint64_t bytes) { return bytes / 1024u; }

// A size or count of a header or footer (never cut): true with its value.
bool AreaFieldCount(const Expansion& e, FieldValue value, uint64_t& count) {
  if (e.kind != TemplateKind::AreaHeader && e.kind != TemplateKind::ListFooter) return false;
  switch (value) {
    case FieldValue::SumSize: count = e.sumKilobytes; return true;
    case FieldValue::SumCount: count = e.sumFiles; return true;
    default: break;
  }
  if (!e.area || !e.counts) return false;  // no current area: a padding field
  switch (value) {
    case FieldValue::Number: count = e.areaNumber; return true;
    case FieldValue::Size: count = Kilobytes(e.counts->totalBytes); return true;
    case FieldValue::FileCount: count = e.counts->fileCount; return true;
    default: return false;
  }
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
      if (e.area && value == FieldValue::AreaName) wholeAreaName = true;
      return;
    case TemplateKind::FileLines:
    case TemplateKind::AreaFooter:
      return;
  }
}

bool FileLoopHasText(const Expansion& e, bool shortName) {
  const FileRecord& f = *e.file;
  if (e.descriptionPos < f.descriptionLength) return true;
  return shortName ? e.shortNamePos < f.shortNameLength : e.longNamePos < f.longNameLength;
}

int NextListedArea(const Expansion& e, int after) {
  for (int i = after + 1; i < e.listAreaCount && i < areaItemCount; ++i) {
    if (areaItems[i] && e.listAreas[i].listed) return i;
  }
  return -1;
}

void SetFooterArea(Expansion& e, int index) {
  e.area = index >= 0 ? areaItems[index] : nullptr;
  e.counts = index >= 0 ? &e.listAreas[index].counts : nullptr;
  e.areaNumber = index >= 0 ? ListedOrdinal(e, index) : 0;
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

// A header or footer field; the area name is written whole, a shorter one
// padded to the width.
bool PutOtherField(Expansion& e, const Step& step) {
  OutBuffer& out = *e.out;
  uint64_t count = 0;
  if (AreaFieldCount(e, step.value, count)) return AppendWholeNumber(out, step, count);
  size_t start = out.used;
  Field field;
  if (!PutField(out, step, field)) return false;
  bool wholeAreaName = false;
  FillField(e, step.value, field, wholeAreaName);
  if (!wholeAreaName) return true;
  const char* areaName = e.area->nameCount > 0 && e.area->names[0] ? e.area->names[0] : "";
  uint32_t length = static_cast<uint32_t>(StringLength(areaName));
  out.used = start;
  if (!AppendOut(out, areaName, length)) return false;
  if (length >= step.width) return true;
  if (!ReserveOut(out, step.width - length)) return false;
  std::memset(out.data + out.used, static_cast<unsigned char>(step.pad), step.width - length);
  out.used += step.width - length;
  return true;
}

// A name as the list shows it: its control characters (a line feed that would
// start a forged files.bbs entry, an ESC sequence) as stand-ins.
bool AppendName(OutBuffer& out, const char* name, uint32_t length) {
  size_t start = out.used;
  if (!AppendOut(out, name ? name : "", name ? length : 0)) return false;
  ReplaceControls(out.data + start, static_cast<uint32_t>(out.used - start));
  return true;
}

bool IsUnreservedInUrl(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The whole long name as the path of a link: the name as the list's set
// writes it (its controls as stand-ins), every byte but A-Z a-z 0-9 - . _ ~
// as %XX. Built past the end of the output (the name, its converted bytes,
// their encoding), then moved into place.
bool AppendUrlName(Expansion& e) {
  const FileRecord& f = *e.file;
  OutBuffer& out = *e.out;
  e.longNamePos = f.longNameLength;
  size_t length = f.longNameLength;
  if (length == 0) return true;
  size_t convertedMost = length * kListCharsetMaxBytes;
  if (!ReserveOut(out, length + convertedMost + 3 * convertedMost)) return false;
  char* name = out.data + out.used;
  std::memcpy(name, FileLongName(f), length);
  ReplaceControls(name, static_cast<uint32_t>(length));
  char* converted = name + length;
  uint64_t lost = 0;
  size_t convertedLength = ConvertListText(e.charset, name, length, converted, &lost);
  if (e.replaced) *e.replaced += lost;
  char* encoded = converted + convertedMost;
  size_t encodedLength = 0;
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < convertedLength; ++i) {
    uint8_t c = static_cast<uint8_t>(converted[i]);
    if (IsUnreservedInUrl(c)) {
      encoded[encodedLength++] = static_cast<char>(c);
      continue;
    }
    encoded[encodedLength++] = '%';
    encoded[encodedLength++] = kHex[c >> 4];
    encoded[encodedLength++] = kHex[c & 15];
  }
  std::memmove(name, encoded, encodedLength);
  out.used += encodedLength;
  return true;
}

bool AppendWholeName(Expansion& e, bool shortName) {
  const FileRecord& f = *e.file;
  OutBuffer& out = *e.out;
  if (!shortName) {
    e.longNamePos = f.longNameLength;
    return AppendName(out, FileLongName(f), f.longNameLength);
  }
  e.shortNamePos = f.shortNameLength;
  if (f.shortNameLength == 0) return AppendName(out, FileLongName(f), f.longNameLength);
  char alias[kShortNameBuffer];
  return AppendName(out, FileShortName(f, alias), f.shortNameLength);
}

// The number a file-line field shows.
uint64_t FileFieldNumber(const Expansion& e, FieldValue value) {
  const FileRecord& f = *e.file;
  switch (value) {
    case FieldValue::Number: return e.fileNumber;
    case FieldValue::Size: return Kilobytes(FileSize(f));
    case FieldValue::Day: return f.fileDate & 31u;
    case FieldValue::Month: return (f.fileDate >> 5) & 15u;
    case FieldValue::Year: return 1980u + (f.fileDate >> 9);
    case FieldValue::Hour: return f.fileTime >> 11;
    case FieldValue::Minute: return (f.fileTime >> 5) & 63u;
    case FieldValue::Second: return (f.fileTime & 31u) * 2u;
    default: return 0;
  }
}

// The output of a step that writes text (not a loop's control); false when
// memory runs out.
bool RunOutputStep(Expansion& e, const Step& step) {
  OutBuffer& out = *e.out;
  const FileRecord* f = e.file;
  Field field;
  switch (step.op) {
    // The fields of a file line, each padded first and then filled.
    case StepOp::FileNumberField:
      if (step.value == FieldValue::Number || step.value == FieldValue::Size)
        return AppendWholeNumber(out, step, FileFieldNumber(e, step.value));
      if (!PutField(out, step, field)) return false;
      PutNumber(field, FileFieldNumber(e, step.value));
      return true;
    case StepOp::FileDescription:
      if (!PutField(out, step, field)) return false;
      TakeDescriptionPiece(e, field.at, field.width);
      return true;
    case StepOp::FileWrappedDescription:
      if (!PutField(out, step, field)) return false;
      TakeWrappedPiece(e, field.at, field.width);
      return true;
    case StepOp::FileLongName:
      if (!PutField(out, step, field)) return false;
      TakeNamePiece(FileLongName(*f), f->longNameLength, e.longNamePos, field);
      return true;
    case StepOp::FileShortName: {
      if (!PutField(out, step, field)) return false;
      bool useLong = f->shortNameLength == 0;
      char shortName[kShortNameBuffer];
      TakeNamePiece(useLong ? FileLongName(*f) : FileShortName(*f, shortName),
                    useLong ? f->longNameLength : f->shortNameLength, e.shortNamePos, field);
      return true;
    }
    case StepOp::WholeLongName:
    case StepOp::WholeShortName: return AppendWholeName(e, step.op == StepOp::WholeShortName);
    case StepOp::UrlLongName: return AppendUrlName(e);
    case StepOp::DescriptionLine: return AppendDescriptionLine(e);
    case StepOp::OtherField: return PutOtherField(e, step);
    default: return true;
  }
}

// Whether a step writes text that came from a name or a description.
bool WritesNameOrDescription(const Step& step) {
  switch (step.op) {
    case StepOp::FileDescription:
    case StepOp::FileWrappedDescription:
    case StepOp::FileLongName:
    case StepOp::FileShortName:
    case StepOp::WholeLongName:
    case StepOp::WholeShortName:
    case StepOp::DescriptionLine: return true;
    case StepOp::OtherField: return step.value == FieldValue::AreaName;
    default: return false;
  }
}

const char* EntityOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

// The output from start on with &, <, > and " as entities; false when memory
// runs out.
bool EscapeHtmlFrom(OutBuffer& out, size_t start) {
  size_t extra = 0;
  for (size_t i = start; i < out.used; ++i) {
    const char* entity = EntityOf(out.data[i]);
    if (entity) extra += std::strlen(entity) - 1;
  }
  if (extra == 0) return true;
  if (!ReserveOut(out, extra)) return false;
  // From the end backwards, so that each character moves once.
  size_t from = out.used;
  size_t to = out.used + extra;
  while (from > start) {
    char c = out.data[--from];
    const char* entity = EntityOf(c);
    if (!entity) {
      out.data[--to] = c;
      continue;
    }
    size_t length = std::strlen(entity);
    to -= length;
    std::memcpy(out.data + to, entity, length);
  }
  out.used += extra;
  return true;
}

}  // namespace

void RunTemplate(const Program& program, Expansion& e) {
  OutBuffer& out = *e.out;
  if (out.data == nullptr && !GrowOut(out, 1)) return;  // the steps write through a real pointer
  const Step* steps = program.steps.data();
  const char* fixed = program.text.data();
  int loopStart = -1;   // the step of the active loop's header
  int footerArea = -1;  // the list footer's current area
  uint32_t passStartD = 0, passStartL = 0, passStartS = 0;
  if (e.kind == TemplateKind::ListFooter) {
    footerArea = NextListedArea(e, -1);
    SetFooterArea(e, footerArea);
  }

  int s = program.entry;
  for (;;) {
    const Step& step = steps[s];
    switch (step.op) {
      case StepOp::End: return;
      case StepOp::Close:
        if (loopStart < 0) {
          if (!AppendOut(out, "}", 1)) return;
          break;
        }
        if (e.kind == TemplateKind::ListFooter) {
          footerArea = NextListedArea(e, footerArea);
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
      default: {
        size_t start = out.used;
        if (!RunOutputStep(e, step)) return;
        if (e.escapeHtml && WritesNameOrDescription(step) && !EscapeHtmlFrom(out, start)) return;
        break;
      }
    }
    // On to the next step, through the tail.
    if (!AppendOut(out, fixed + step.tailAt, step.tailLength)) return;
    s = step.next;
  }
}
