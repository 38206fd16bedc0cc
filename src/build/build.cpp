// BUILD: writes every configured file list from the area database and the
// templates of its format, then packs it or moves it to its final name.
#include "build/build.h"

#include "build/pack_list.h"
#include "build/templates.h"
#include "config/config.h"
#include "core/console.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

namespace {

const char* Word(const ConfigLine& line, int index) {
  return index < kMaxLineWords && line.w[index] ? line.w[index] : "";
}

void ShowMessage(int index, uint8_t attribute, const char* first = "", const char* second = "") {
  FormatMessage(messageBuffer, LangEntry(index), first, second);
  ConsoleWrite(messageBuffer, attribute);
}

// Runs the template lines of one kind whose format name matches, in order.
void ExpandEachOfFormat(const ConfigList& lines, const char* format, void (*expand)(const char*)) {
  for (int i = 0; i < lines.count && abortRequested != 1; ++i) {
    if (CompareNoCase(Word(lines.lines[i], 0), format) == 0) expand(Word(lines.lines[i], 1));
  }
}

bool AreaIsSelected(const AreaRecord& area, const char* selector) {
  if (area.nameCount == 0) return false;
  if (CompareNoCase(selector, "ALL") == 0) return true;
  for (int n = 0; n < area.nameCount && n < kAreaMaxStrings; ++n) {
    if (area.names[n] && CompareNoCase(area.names[n], selector) == 0) return true;
  }
  return false;
}

// Finishes a written list: packed by its packer lines or renamed to its final name.
void FinishList(const char* packer, const char* listFile, const char* finalFile) {
  if (CompareNoCase(packer, "NONE") != 0) {
    PackList(packer, listFile, finalFile);
    return;
  }
  if (CompareNoCase(listFile, finalFile) == 0) return;
  // The rename replaces the old list in one step, so a rename that fails leaves
  // the old final list as it was (no delete first).
  if (FileRename(listFile, finalFile) == -1) ShowMessage(kLangPackFailedListKept, 12, listFile, finalFile);
}

// Writes one list; returns false when the user stopped the build.
bool BuildOneList(const ConfigLine& fileList) {
  const char* packer = Word(fileList, 0);
  const char* listFile = Word(fileList, 1);
  const char* finalFile = Word(fileList, 2);
  const char* selector = Word(fileList, 3);
  const char* format = Word(fileList, 4);

  ShowMessage(13, 15, listFile);
  listHandle = FileCreate(listFile);
  if (listHandle == -1) {
    // Nothing could be written: say so and go on with the next list.
    ShowMessage(kLangListNotCreated, 12, listFile);
    return true;
  }
  int database = Config.areaInfo ? FileOpen(Config.areaInfo) : -1;

  ExpandEachOfFormat(Config.begLists, format, ExpandListHeader);
  for (int i = 0; i < areaItemCount; ++i) {
    if (areaItems[i]) areaItems[i]->listed = 0;
  }

  for (int i = 0; database != -1 && i < areaItemCount; ++i) {
    AreaRecord* area = areaItems[i];
    if (!area) continue;
    area->listed = 0;
    if (!AreaIsSelected(*area, selector) || area->fileCount == 0 || area->blockOffset == 0) continue;

    currentArea = i;
    ShowMessage(14, 15, listFile, area->names[0] ? area->names[0] : "");
    LoadAreaFilesInBlock(database, i);
    area->listed = 1;
    ExpandEachOfFormat(Config.begAreas, format, ExpandAreaHeader);
    ExpandEachOfFormat(Config.cntAreas, format, ExpandFileLines);
    ExpandEachOfFormat(Config.endAreas, format, ExpandAreaFooter);
    ReleaseAreaFiles();

    if (abortRequested == 1) {
      FileClose(listHandle);
      listHandle = -1;
      FileClose(database);
      ShowMessage(17, 7, listFile);
      FileDelete(listFile);
      abortRequested = 0;
      return false;
    }
  }

  ExpandEachOfFormat(Config.endLists, format, ExpandListFooter);
  FileClose(listHandle);
  listHandle = -1;
  if (database != -1) FileClose(database);
  ShowMessage(15, 15, listFile, finalFile);
  FinishList(packer, listFile, finalFile);
  ShowMessage(16, 7, listFile);
  return true;
}

}  // namespace

void BuildLists() {
  for (int i = 0; i < Config.fileLists.count; ++i) {
    if (!BuildOneList(Config.fileLists.lines[i])) return;
  }
}
