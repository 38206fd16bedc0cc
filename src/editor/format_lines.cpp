// The Format dialog's working copy and its edits.
#include "editor/format_lines.h"

namespace {

// Ties each Format column number to a configuration key and a ConfigRecord list, so that copying
// and storing are plain loops over one table. CopyFormatLines fills the working copy, the insert
// and delete functions change it, and StoreFormatLines writes it back to the same lists.
struct FormatColumn {
  const char* key;
  ConfigList ConfigRecord::*list;
};
const FormatColumn kColumns[kFormatColumns] = {
    {"BegList", &ConfigRecord::begLists}, {"EndList", &ConfigRecord::endLists},
    {"BegArea", &ConfigRecord::begAreas}, {"CntArea", &ConfigRecord::cntAreas},
    {"EndArea", &ConfigRecord::endAreas},
};

// Guards the edits only; FormatColumnKey indexes the table directly and needs a valid column.
bool IsColumn(int column) { return column >= 0 && column < kFormatColumns; }

}  // namespace

const char* FormatColumnKey(int column) { return kColumns[column].key; }

FormatLines CopyFormatLines() {
  FormatLines lines;
  for (int j = 0; j < kFormatColumns; j++) lines.columns[j] = CopyConfigLines(kColumns[j].list);
  return lines;
}

void StoreFormatLines(const void* copy) {
  const FormatLines& lines = *static_cast<const FormatLines*>(copy);
  for (int j = 0; j < kFormatColumns; j++) StoreConfigLines(kColumns[j].list, lines.columns[j]);
}

int InsertFormatLine(FormatLines& lines, int column, int at) {
  if (!IsColumn(column)) return -1;
  WorkingLines& list = lines.columns[column];
  // An empty column has no current line, so any position becomes 0.
  if (list.empty()) at = 0;
  return InsertWorkingLine(list, at, NewWorkingLine({"NONE", ""}));
}

int DeleteFormatLine(FormatLines& lines, int column, int at) {
  if (!IsColumn(column)) return -1;
  return DeleteWorkingLine(lines.columns[column], at);
}
