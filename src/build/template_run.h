// Running a compiled template: its steps walked over the values of one
// expansion, the output appended to a char buffer.
#pragma once
#include <cstdint>

#include "build/template_output.h"
#include "build/template_program.h"
#include "platform/list_charset.h"
#include "scan/area_database.h"

struct AreaRecord;
struct FileRecord;
struct DateRecord;
struct TimeRecord;

// An area as one list shows it: the numbers of its records as they were read
// for the list (of the files shown, in a new-files list) and whether the list
// holds it. Each list has its own, so that lists can be written side by side.
struct ListArea {
  AreaCounts counts;
  bool listed = false;
};

// What one expansion reads: the values of its kind and, for the file lines, the
// three read positions into the description, long name and short name.
struct Expansion {
  TemplateKind kind = TemplateKind::ListHeader;
  const DateRecord* date = nullptr;
  const TimeRecord* time = nullptr;
  const AreaRecord* area = nullptr;  // null in a list footer outside its loop
  const AreaCounts* counts = nullptr;  // the area's numbers as the list shows them
  uint32_t areaNumber = 0;
  // A list footer: the list's areas, by their index in areaItems.
  const ListArea* listAreas = nullptr;
  int listAreaCount = 0;
  uint64_t sumKilobytes = 0;
  uint64_t sumFiles = 0;
  const FileRecord* file = nullptr;
  uint32_t fileNumber = 0;
  uint32_t descriptionPos = 0;
  uint32_t longNamePos = 0;
  uint32_t shortNamePos = 0;
  OutBuffer* out = nullptr;  // where the run appends
  // An HTML list: the characters &, <, > and " of names and descriptions are
  // written as entities (the template's own text stays as it is).
  bool escapeHtml = false;
  // The list's character set, for a name written as a link (%ULFILE), and
  // where the characters it cannot hold are counted (none when null).
  ListCharset charset = ListCharset::Cp866;
  uint64_t* replaced = nullptr;
};

// Runs program once over e, appending to *e.out; stops early only when memory
// runs out (e.out->failed). A list footer walks the listed areas of e.listAreas.
void RunTemplate(const Program& program, Expansion& e);
