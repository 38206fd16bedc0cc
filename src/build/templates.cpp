#include "build/templates.h"

#include <cerrno>

#include "build/template_run.h"
#include "core/console.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "scan/area_database.h"

namespace {

constexpr size_t kOutputChunk = 64 * 1024;

const char* Safe(const char* t) { return t ? t : ""; }

// Compiles the template into the writer's program and starts e on the
// writer's empty buffer.
void Prepare(ListWriter& writer, TemplateKind kind, const char* templateText, Expansion& e) {
  CompileTemplate(writer.program, kind, Safe(templateText));
  writer.out.used = 0;
  writer.out.failed = false;
  e.kind = kind;
  e.out = &writer.out;
}

// Compiles and runs a template once over e, into the writer's buffer.
void ExpandOnce(ListWriter& writer, TemplateKind kind, const char* templateText, Expansion& e) {
  Prepare(writer, kind, templateText, e);
  RunTemplate(writer.program, e);
}

// Writes what the buffer holds to the list and empties it.
void Flush(ListWriter& writer) {
  // Output cut short for want of memory leaves the list as unusable as a failed write.
  if (writer.out.failed && writer.file.writeError == 0) writer.file.writeError = ENOMEM;
  WriteToList(writer.file, writer.out.data, writer.out.used);
  writer.out.used = 0;
}

// The buffer's text, for the expansions without a file.
std::string TakeText(ListWriter& writer) {
  std::string text = writer.out.used > 0 ? std::string(writer.out.data, writer.out.used) : std::string();
  ReleaseListWriter(writer);
  return text;
}

void StartFileLine(Expansion& e, const FileRecord& file, uint32_t fileNumber) {
  e.file = &file;
  e.fileNumber = fileNumber;
  e.descriptionPos = e.longNamePos = e.shortNamePos = 0;
}

// The values of a header or footer.
Expansion ListHeaderValues(const DateRecord& date, const TimeRecord& time) {
  Expansion e;
  e.date = &date;
  e.time = &time;
  return e;
}

Expansion AreaHeaderValues(const AreaRecord& area, uint32_t areaNumber) {
  Expansion e;
  e.area = &area;
  e.areaNumber = areaNumber;
  return e;
}

Expansion ListFooterValues() {
  Expansion e;
  for (int i = 0; i < areaItemCount; ++i) {
    const AreaRecord* a = areaItems[i];
    if (!a || a->listed != 1) continue;
    e.sumKilobytes += a->totalSize / 1024u;
    e.sumFiles += a->fileCount;
  }
  return e;
}

}  // namespace

void ReleaseListWriter(ListWriter& writer) {
  FreeOut(writer.out);
  writer.program = Program{};
}

std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time) {
  ListWriter writer;
  Expansion e = ListHeaderValues(date, time);
  ExpandOnce(writer, TemplateKind::ListHeader, templateText, e);
  return TakeText(writer);
}

std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber) {
  ListWriter writer;
  Expansion e = AreaHeaderValues(area, areaNumber);
  ExpandOnce(writer, TemplateKind::AreaHeader, templateText, e);
  return TakeText(writer);
}

std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber) {
  ListWriter writer;
  Expansion e;
  StartFileLine(e, file, fileNumber);
  ExpandOnce(writer, TemplateKind::FileLines, templateText, e);
  return TakeText(writer);
}

std::string ExpandAreaFooterText(const char* templateText) {
  ListWriter writer;
  Expansion e;
  ExpandOnce(writer, TemplateKind::AreaFooter, templateText, e);
  return TakeText(writer);
}

std::string ExpandListFooterText(const char* templateText) {
  ListWriter writer;
  Expansion e = ListFooterValues();
  ExpandOnce(writer, TemplateKind::ListFooter, templateText, e);
  return TakeText(writer);
}

void ExpandListHeader(ListWriter& writer, const char* templateText) {
  DateRecord date{};
  TimeRecord time{};
  GetDate(&date);
  GetTime(&time);
  Expansion e = ListHeaderValues(date, time);
  ExpandOnce(writer, TemplateKind::ListHeader, templateText, e);
  Flush(writer);
}

void ExpandAreaHeader(ListWriter& writer, const ListedArea& area, const char* templateText) {
  if (!area.record) return;
  Expansion e = AreaHeaderValues(*area.record, area.number);
  ExpandOnce(writer, TemplateKind::AreaHeader, templateText, e);
  Flush(writer);
}

void ExpandFileLines(ListWriter& writer, const ListedArea& area, const char* templateText) {
  if (!area.record) return;
  uint32_t count = area.record->fileCount;
  if (count > areaFilesHeld) count = areaFilesHeld;  // the records LoadAreaFiles read
  // The lines of many files go out together, in writes of about kOutputChunk
  // bytes; everything is written when the call returns.
  Expansion e;
  Prepare(writer, TemplateKind::FileLines, templateText, e);
  for (uint32_t i = 0; i < count; ++i) {
    if (escPressed) {
      AskAbort(LangEntry(kLangAskStopBuild));
      if (abortRequested == 1) break;
    }
    if (!areaFiles || !areaFiles[i]) break;
    StartFileLine(e, *areaFiles[i], i + 1);
    RunTemplate(writer.program, e);
    if (writer.out.failed) break;
    if (writer.out.used >= kOutputChunk) Flush(writer);
  }
  Flush(writer);
  if (writer.out.capacity > 4 * kOutputChunk) FreeOut(writer.out);  // after a huge description
}

void ExpandAreaFooter(ListWriter& writer, const char* templateText) {
  Expansion e;
  ExpandOnce(writer, TemplateKind::AreaFooter, templateText, e);
  Flush(writer);
}

void ExpandListFooter(ListWriter& writer, const char* templateText) {
  Expansion e = ListFooterValues();
  ExpandOnce(writer, TemplateKind::ListFooter, templateText, e);
  Flush(writer);
}
