/*
 * Expands template texts into a list: the text is compiled into the writer's program, run over an
 * Expansion whose output collects in the writer's buffer, and flushed to the list file, converted
 * first unless the list is CP866. The functions returning a string take the same path through a
 * temporary writer but stop before the conversion and the file. Program, buffers and the count of
 * replaced characters belong to the writer, so one writer serves one expansion at a time. Running
 * out of memory is recorded as a write error of the file, where closing the list finds it.
 */
#include "build/templates.h"

#include <cerrno>

#include "build/template_run.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "input/keyboard.h"
#include "platform/files.h"
#include "scan/area_database.h"

namespace {

// A threshold for flushing between file lines, not a limit: one long line may take the buffer well
// past it.
constexpr size_t kOutputChunk = 64 * 1024;

const char* Safe(const char* t) { return t ? t : ""; }

// Compiles the template into the writer's program and starts e on the
// writer's empty buffer.
void Prepare(ListWriter& writer, TemplateKind kind, const char* templateText, Expansion& e) {
  CompileTemplate(writer.program, kind, Safe(templateText));
  // Only the length is reset; the storage stays for reuse by the next expansion.
  writer.out.used = 0;
  writer.out.failed = false;
  e.kind = kind;
  e.out = &writer.out;
  e.escapeHtml = writer.charset == ListCharset::Html;
  e.charset = writer.charset;
  // The run and the conversion in Flush add to this same counter, so it covers the whole list.
  e.replaced = &writer.replaced;
}

// Compiles and runs a template once over e, into the writer's buffer.
void ExpandOnce(ListWriter& writer, TemplateKind kind, const char* templateText, Expansion& e) {
  Prepare(writer, kind, templateText, e);
  RunTemplate(writer.program, e);
}

// Writes what the buffer holds to the list, in the list's character set, and
// empties it.
void Flush(ListWriter& writer) {
  OutBuffer& out = writer.out;
  if (writer.charset != ListCharset::Cp866 && out.used > 0) {
    OutBuffer& converted = writer.converted;
    converted.used = 0;
    // Room for the worst case is reserved first, because the conversion is given no capacity to
    // check against.
    if (ReserveOut(converted, out.used * kListCharsetMaxBytes)) {
      converted.used = ConvertListText(writer.charset, out.data, out.used, converted.data, &writer.replaced);
    } else {
      out.failed = true;
    }
    // The first error is kept: an earlier failed write is not overwritten by ENOMEM.
    if (out.failed && writer.file.writeError == 0) writer.file.writeError = ENOMEM;
    WriteToList(writer.file, converted.data, converted.used);
    out.used = 0;
    return;
  }
  // Output cut short for want of memory leaves the list as unusable as a failed write.
  if (out.failed && writer.file.writeError == 0) writer.file.writeError = ENOMEM;
  WriteToList(writer.file, out.data, out.used);
  out.used = 0;
}

// One expansion into the list.
void ExpandToList(ListWriter& writer, TemplateKind kind, const char* templateText, Expansion e) {
  ExpandOnce(writer, kind, templateText, e);
  Flush(writer);
}

// One expansion as a text, for the expansions without a file.
std::string ExpandToText(TemplateKind kind, const char* templateText, Expansion e,
                         ListCharset charset = ListCharset::Cp866) {
  ListWriter writer;
  writer.charset = charset;
  ExpandOnce(writer, kind, templateText, e);
  std::string text = writer.out.used > 0 ? std::string(writer.out.data, writer.out.used) : std::string();
  // Comes after the copy above, since it frees the buffer the text was copied from.
  ReleaseListWriter(writer);
  return text;
}

// The read positions go back to 0 for each file; otherwise a file's description and names would be
// read from where the previous file's ended.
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

Expansion AreaHeaderValues(const AreaRecord& area, const AreaCounts& counts, uint32_t areaNumber) {
  Expansion e;
  e.area = &area;
  e.counts = &counts;
  e.areaNumber = areaNumber;
  return e;
}

// Keeps a pointer into areas, so the vector must neither be resized nor destroyed before the run
// ends.
Expansion ListFooterValues(const std::vector<ListArea>& areas) {
  Expansion e;
  e.listAreas = areas.data();
  e.listAreaCount = static_cast<int>(areas.size());
  for (int i = 0; i < areaItemCount && i < e.listAreaCount; ++i) {
    if (!areaItems[i] || !areas[i].listed) continue;
    // Rounded down per area, before adding: two areas of 1536 bytes give 1 + 1 = 2, not 3.
    e.sumKilobytes += areas[i].counts.totalBytes / 1024u;
    e.sumFiles += areas[i].counts.fileCount;
  }
  return e;
}

}  // namespace

// Leaves writer.file alone: the list file is closed separately.
void ReleaseListWriter(ListWriter& writer) {
  FreeAreaFileTable(writer.records);
  FreeOut(writer.out);
  FreeOut(writer.converted);
  writer.program = Program{};
}

std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time) {
  return ExpandToText(TemplateKind::ListHeader, templateText, ListHeaderValues(date, time));
}

std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber) {
  AreaCounts counts{area.fileCount, area.totalSize, area.totalBytes, false};
  return ExpandToText(TemplateKind::AreaHeader, templateText, AreaHeaderValues(area, counts, areaNumber));
}

std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber, ListCharset charset) {
  Expansion e;
  StartFileLine(e, file, fileNumber);
  return ExpandToText(TemplateKind::FileLines, templateText, e, charset);
}

std::string ExpandAreaFooterText(const char* templateText) {
  return ExpandToText(TemplateKind::AreaFooter, templateText, Expansion{});
}

std::string ExpandListFooterText(const char* templateText, const std::vector<ListArea>& areas) {
  return ExpandToText(TemplateKind::ListFooter, templateText, ListFooterValues(areas));
}

// Where the writer has a stop flag, that flag alone decides; abortRequested counts only without
// one. Relaxed order is enough, as no other data is read on the strength of the flag.
bool ListStopped(const ListWriter& writer) {
  return writer.stop ? writer.stop->load(std::memory_order_relaxed) : abortRequested == 1;
}

void ExpandListHeader(ListWriter& writer, const char* templateText) {
  DateRecord date{};
  TimeRecord time{};
  GetDate(&date);
  GetTime(&time);
  ExpandToList(writer, TemplateKind::ListHeader, templateText, ListHeaderValues(date, time));
}

void ExpandAreaHeader(ListWriter& writer, const ListedArea& area, const char* templateText) {
  if (!area.record || !area.counts) return;
  ExpandToList(writer, TemplateKind::AreaHeader, templateText,
               AreaHeaderValues(*area.record, *area.counts, area.number));
}

void ExpandFileLines(ListWriter& writer, const ListedArea& area, const char* templateText) {
  if (!area.record || !area.counts) return;
  const AreaFileTable& records = writer.records;
  uint32_t count = area.counts->fileCount;
  // With 10 files counted but 8 records held, 8 lines are written.
  if (count > records.held) count = records.held;  // the records the load read
  if (count > 0 && writer.fileLinesBegun) writer.fileLinesBegun->store(true);
  // The lines of many files go out together, in writes of about kOutputChunk
  // bytes; everything is written when the call returns.
  Expansion e;
  Prepare(writer, TemplateKind::FileLines, templateText, e);
  for (uint32_t i = 0; i < count; ++i) {
    if (writer.asksOnEscape && EscapeRequested()) {
      AskAbort(LangEntry(kLangAskStopBuild));
      if (abortRequested == 1 && writer.stop) writer.stop->store(true);
    }
    // Checked between files, so a stop never cuts a line; the lines already buffered are still
    // flushed below.
    if (ListStopped(writer)) break;
    if (!records.files || !records.files[i]) break;
    StartFileLine(e, *records.files[i], i + 1);
    RunTemplate(writer.program, e);
    if (writer.out.failed) break;
    // At 65,000 bytes nothing is written yet; a further line of 700 makes 65,700, over 65,536, and
    // all of it goes out.
    if (writer.out.used >= kOutputChunk) Flush(writer);
  }
  Flush(writer);
  // Up to 256 KiB is kept for the next area. Freed only after the flush, which still needs the
  // contents.
  if (writer.out.capacity > 4 * kOutputChunk) FreeOut(writer.out);  // after a huge description
  if (writer.converted.capacity > 4 * kListCharsetMaxBytes * kOutputChunk) FreeOut(writer.converted);
}

void ExpandAreaFooter(ListWriter& writer, const char* templateText) {
  ExpandToList(writer, TemplateKind::AreaFooter, templateText, Expansion{});
}

// Belongs after the last area, because the sums and the loop see only areas already marked as
// listed.
void ExpandListFooter(ListWriter& writer, const char* templateText) {
  ExpandToList(writer, TemplateKind::ListFooter, templateText, ListFooterValues(writer.areas));
}
