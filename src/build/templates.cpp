#include "build/templates.h"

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
  uint32_t& d = e.descriptionPos;
  uint32_t length = 0;
  while (d < f.descriptionLength && length < limit && !IsLineBreak(f.description[d])) {
    char c = f.description[d++];
    out[length++] = (c == '\t' || c == 0) ? ' ' : c;
  }
  while (d < f.descriptionLength && IsLineBreak(f.description[d])) ++d;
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
  for (uint32_t i = 0; pos < length && i < field.width; ++i) field.at[i] = name[pos++];
}

uint64_t Kilobytes(uint32_t bytes) { return bytes / 1024u; }

// Fills a field for a known name; unknown names leave the padding alone.
void FillField(Expansion& e, const char* name, Field field, bool& wholeAreaName) {
  const FileRecord* f = e.file;
  switch (e.kind) {
    case TemplateKind::ListHeader:
      if (NameIs(name, "DATE")) PutNumber(field, e.date->day);
      else if (NameIs(name, "MONT")) PutNumber(field, e.date->month);
      else if (NameIs(name, "YEAR")) PutNumber(field, e.date->year);
      else if (NameIs(name, "HOUR")) PutNumber(field, e.time->hour);
      else if (NameIs(name, "MINT")) PutNumber(field, e.time->minute);
      else if (NameIs(name, "SECS")) PutNumber(field, e.time->second);
      else if (NameIs(name, "HSEC")) PutNumber(field, e.time->hundredths);
      return;
    case TemplateKind::AreaHeader:
    case TemplateKind::ListFooter:
      if (NameIs(name, "SUMS")) { PutNumber(field, e.sumKilobytes); return; }
      if (NameIs(name, "SUMC")) { PutNumber(field, e.sumFiles); return; }
      if (!e.area) return;  // no current area: a padding field
      if (NameIs(name, "NUMB")) PutNumber(field, e.areaNumber);
      else if (NameIs(name, "SIZE")) PutNumber(field, Kilobytes(e.area->totalSize));
      else if (NameIs(name, "FCOL")) PutNumber(field, e.area->fileCount);
      else if (NameIs(name, "AREA")) wholeAreaName = true;
      return;
    case TemplateKind::FileLines: {
      if (NameIs(name, "NUMB")) PutNumber(field, e.fileNumber);
      else if (NameIs(name, "SIZE")) PutNumber(field, Kilobytes(f->size));
      else if (NameIs(name, "DATE")) PutNumber(field, f->fileDate & 31u);
      else if (NameIs(name, "MONT")) PutNumber(field, (f->fileDate >> 5) & 15u);
      else if (NameIs(name, "YEAR")) PutNumber(field, 1980u + (f->fileDate >> 9));
      else if (NameIs(name, "HOUR")) PutNumber(field, f->fileTime >> 11);
      else if (NameIs(name, "MINT")) PutNumber(field, (f->fileTime >> 5) & 63u);
      else if (NameIs(name, "SECS")) PutNumber(field, (f->fileTime & 31u) * 2u);
      else if (NameIs(name, "COMM")) TakeDescriptionPiece(e, field.at, field.width);
      else if (NameIs(name, "LFILE")) TakeNamePiece(f->longName, f->longNameLength, e.longNamePos, field);
      else if (NameIs(name, "SFILE")) {
        bool useLong = f->shortNameLength == 0;
        TakeNamePiece(useLong ? f->longName : f->shortName,
                      useLong ? f->longNameLength : f->shortNameLength, e.shortNamePos, field);
      }
      return;
    }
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

// A field macro: the "&" stands at amp; returns the index where the walk goes on.
int ExpandField(Expansion& e, const char* text, int textLength, int percent, int amp) {
  const char* name = MatchFieldName(e.kind, text + percent + 1, amp - percent - 1);
  int32_t fillCode, fieldWidth;
  int fillDigits, widthDigits;
  ReadParameter(text, textLength, amp + 1, fillCode, fillDigits);
  ReadParameter(text, textLength, amp + 4, fieldWidth, widthDigits);
  int next = amp + fillDigits + widthDigits + 2;
  if (next > textLength) next = textLength;

  char pad = static_cast<char>(fillCode & 0xFF);
  // A template may ask for any width; a field never grows past what a template can hold.
  if (fieldWidth > kMaxFieldWidth) fieldWidth = kMaxFieldWidth;
  uint32_t width = fieldWidth > 0 ? static_cast<uint32_t>(fieldWidth) : 0;
  size_t start = e.out.size();
  e.out.append(width, pad);
  bool wholeAreaName = false;
  if (name) FillField(e, name, Field{e.out.data() + start, width}, wholeAreaName);
  if (wholeAreaName) {
    // The area name is written whole; a shorter one is padded to the width.
    const char* areaName = e.area->nameCount > 0 && e.area->names[0] ? e.area->names[0] : "";
    uint32_t length = static_cast<uint32_t>(StringLength(areaName));
    e.out.resize(start);
    e.out.append(areaName, length);
    if (length < width) e.out.append(width - length, pad);
  }
  return next;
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

// The characters Walk treats apart from plain text.
bool IsTemplateMark(char c) { return c == '%' || c == '}' || c == '\r' || c == '\n'; }

// Walks the template once, appending to e.out.
void Walk(Expansion& e, const char* text) {
  const int textLength = StringLength(text);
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
      int end = i + 1;
      while (end < textLength && !IsTemplateMark(text[end])) ++end;
      e.out.append(text + i, static_cast<size_t>(end - i));
      i = end;
      continue;
    }

    const int percent = i;
    int k = 0;
    int next = textLength;  // a "%" that starts no macro swallows the rest
    for (;; ++k) {
      int at = percent + k;
      if (at >= textLength) break;
      const char* after = text + percent + 1;
      if (text[at] == '&') {
        next = ExpandField(e, text, textLength, percent, at);
        break;
      }
      if (e.kind == TemplateKind::FileLines) {
        char following = at + 1 < textLength ? text[at + 1] : 0;
        if (k == 5 && following != '&' && (StartsWithNoCase(after, "LFILE") || StartsWithNoCase(after, "SFILE"))) {
          AppendWholeName(e, FoldCase(static_cast<uint8_t>(after[0])) == 'S');
          next = at + 1;
          break;
        }
        if (k == 4 && following != '&' && StartsWithNoCase(after, "COMM")) {
          AppendDescriptionLine(e);
          next = at + 1;
          break;
        }
      }
      if (k == 5 && StartsWithNoCase(after, "ENTER")) {
        e.out += "\r\n";
        next = at + 1;
        break;
      }
      if (e.kind == TemplateKind::ListFooter && k == 10 && StartsWithNoCase(after, "FOR(AREA){")) {
        if (footerArea < 0) {
          next = SkipLoopBody(text, textLength, at + 1);
        } else {
          loopStart = percent;
          next = at + 1;
        }
        break;
      }
      if (e.kind == TemplateKind::FileLines && k == 17 &&
          (StartsWithNoCase(after, "FOR(COMM||LFILE){") || StartsWithNoCase(after, "FOR(COMM||SFILE){"))) {
        bool shortName = FoldCase(static_cast<uint8_t>(after[10])) == 'S';
        if (FileLoopHasText(e, shortName)) {
          loopStart = percent;
          passStartD = e.descriptionPos;
          passStartL = e.longNamePos;
          passStartS = e.shortNamePos;
          next = at + 1;
        } else {
          loopStart = -1;
          next = SkipLoopBody(text, textLength, at + 1);
        }
        break;
      }
    }
    i = next;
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
  e.out.clear();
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
