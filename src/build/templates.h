// The five template expanders of a file list. Each expansion collects its
// output in the writer's buffer and writes it to the list with one write (the
// file lines of an area in writes of about 64 KiB, all written when the call
// returns). Every kind is compiled the same way (build/template_program.h) and
// run by the same walk (build/template_run.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "build/template_output.h"
#include "build/template_program.h"
#include "build/template_run.h"
#include "platform/list_charset.h"

struct AreaRecord;
struct FileRecord;
struct DateRecord;
struct TimeRecord;

// One list being written, and the compiled template and output buffer that its
// expansions reuse. ReleaseListWriter frees the reused storage.
struct ListWriter {
  ListFile file;
  Program program;
  OutBuffer out;
  // The list's character set; its output converted in `converted`, with the
  // count of characters the set cannot hold (written as "?").
  ListCharset charset = ListCharset::Cp866;
  OutBuffer converted;
  uint64_t replaced = 0;
  // The list's areas, by their index in areaItems, and the records of the
  // one being written.
  std::vector<ListArea> areas;
  AreaFileTable records;
  // Stopping: the file lines end when *stop is set (by any thread). Where
  // asksOnEscape, Esc is asked about before each file as well, and a yes
  // sets abortRequested and *stop. *fileLinesBegun is set at the first file.
  std::atomic<bool>* stop = nullptr;
  bool asksOnEscape = true;
  std::atomic<bool>* fileLinesBegun = nullptr;
};
void ReleaseListWriter(ListWriter& writer);

// An area being written: its record, its numbers as the list shows them and
// its number among the listed areas.
struct ListedArea {
  const AreaRecord* record = nullptr;
  const AreaCounts* counts = nullptr;
  uint32_t number = 0;
};

// Whether the list is to stop: the user said so.
bool ListStopped(const ListWriter& writer);

void ExpandListHeader(ListWriter& writer, const char* templateText);
void ExpandAreaHeader(ListWriter& writer, const ListedArea& area, const char* templateText);
// The lines of the area's files held in writer.records (as the area's records were loaded).
void ExpandFileLines(ListWriter& writer, const ListedArea& area, const char* templateText);
void ExpandAreaFooter(ListWriter& writer, const char* templateText);
// Expands the list footer over the listed areas of writer.areas.
void ExpandListFooter(ListWriter& writer, const char* templateText);

// The expansions behind the expanders, without file output, for tests.
std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time);
std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber);
// With charset HTML the names and descriptions come out as for an HTML list
// (entities; the text stays CP866, as before the list's conversion).
std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber, ListCharset charset = ListCharset::Cp866);
std::string ExpandAreaFooterText(const char* templateText);
// areas: those of areaItems, by index.
std::string ExpandListFooterText(const char* templateText, const std::vector<ListArea>& areas);
