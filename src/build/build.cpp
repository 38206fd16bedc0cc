// BUILD: writes every configured file list from the area database and the
// templates of its format, then packs it or moves it to its final name.
#include "build/build.h"

#include <string>

#include "build/new_files.h"
#include "build/pack_list.h"
#include "build/templates.h"
#include "config/area_selector.h"
#include "config/config.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

namespace {

const char* Word(const ConfigLine& line, int index) {
  return index < kMaxLineWords && line.w[index] ? line.w[index] : "";
}

void ShowMessage(int index, uint8_t attribute, const char* first = "", const char* second = "",
                 const char* third = "") {
  FormatMessage(messageBuffer, LangEntry(index), first, second, third);
  ConsoleWrite(messageBuffer, attribute);
}

// Runs the template lines of one kind whose format name matches, in order:
// expand(text) for each.
template <typename Expand>
void ExpandEachOfFormat(const ConfigList& lines, const char* format, Expand expand) {
  for (int i = 0; i < lines.count && abortRequested != 1; ++i) {
    if (CompareNoCase(Word(lines.lines[i], 0), format) == 0) expand(Word(lines.lines[i], 1));
  }
}

// The name part of a selector (without its "@N"): "ALL" or one of the area's names.
bool AreaIsSelected(const AreaRecord& area, const char* name, int nameLength) {
  if (area.nameCount == 0) return false;
  if (nameLength == 3 && CompareNoCaseN(name, "ALL", 3) == 0) return true;
  for (int n = 0; n < area.nameCount && n < kAreaMaxStrings; ++n) {
    if (area.names[n] && StringLength(area.names[n]) == nameLength &&
        CompareNoCaseN(area.names[n], name, nameLength) == 0) {
      return true;
    }
  }
  return false;
}

// A new-files list shows only some files of an area: while the list is written
// the area's file count and total size are those of the files shown (so the
// area and list fields count them), and the stored numbers come back after it.
struct StoredNumbers {
  uint32_t fileCount, totalSize;
  uint64_t totalBytes;
};
StoredNumbers storedNumbers[kAreaCapacity];
bool numbersChanged[kAreaCapacity];

void ShowOnlyNewFiles(int areaIndex, int days, const DateRecord& today, const TimeRecord& now) {
  AreaRecord* area = areaItems[areaIndex];
  if (!numbersChanged[areaIndex]) storedNumbers[areaIndex] = {area->fileCount, area->totalSize, area->totalBytes};
  numbersChanged[areaIndex] = true;
  KeepNewFiles(days, today, now, &area->fileCount, &area->totalSize, &area->totalBytes);
}

void RestoreStoredNumbers() {
  for (int i = 0; i < areaItemCount && i < kAreaCapacity; ++i) {
    if (!numbersChanged[i]) continue;
    numbersChanged[i] = false;
    if (areaItems[i] == nullptr) continue;
    areaItems[i]->fileCount = storedNumbers[i].fileCount;
    areaItems[i]->totalSize = storedNumbers[i].totalSize;
    areaItems[i]->totalBytes = storedNumbers[i].totalBytes;
  }
}

// Finishes a written list: packed by its packer lines or renamed to its final
// name. -1 when the final file was not made (the list is then kept, and said so).
int FinishList(const char* packer, const char* listFile, const char* finalFile) {
  if (CompareNoCase(packer, "NONE") != 0) return PackList(packer, listFile, finalFile);
  if (CompareNoCase(listFile, finalFile) == 0) return 0;
  // The rename replaces the old list in one step, so a rename that fails leaves
  // the old final list as it was (no delete first).
  if (FileRename(listFile, finalFile) == -1) {
    ShowMessage(kLangPackFailedListKept, 12, listFile, finalFile);
    return -1;
  }
  return 0;
}

// A list whose file name is its final name is written beside it and renamed
// over it at the end, so that a failed or stopped build keeps the old list.
bool WrittenInPlace(const char* packer, const char* listFile, const char* finalFile) {
  return CompareNoCase(packer, "NONE") == 0 && CompareNoCase(listFile, finalFile) == 0;
}

// The written list file closed; the reason of a failed write or close, 0 when
// the whole list is in the file.
int CloseList(ListFile& list) {
  int error = list.writeError;
  if (FileClose(list.handle) == -1 && error == 0) error = LastFileError() != 0 ? LastFileError() : -1;
  list = ListFile{};
  return error;
}

// Writes one list; returns false when the user stopped the build.
bool BuildOneList(const ConfigLine& fileList, ListWriter& writer) {
  const char* packer = Word(fileList, 0);
  const char* listFile = Word(fileList, 1);
  const char* finalFile = Word(fileList, 2);
  const char* selector = Word(fileList, 3);
  const char* format = Word(fileList, 4);
  const char* charsetName = Word(fileList, 5);
  // An unknown name was noted when the configuration was read: CP866 then.
  writer.charset = ListCharset::Cp866;
  if (!ListCharsetByName(charsetName, &writer.charset)) writer.charset = ListCharset::Cp866;
  writer.replaced = 0;

  ShowMessage(kLangBuildList, 15, listFile);
  static char target[kMaxHostPath];
  static char writtenFile[kMaxHostPath];
  bool inPlace = WrittenInPlace(packer, listFile, finalFile);
  if (inPlace) {
    writer.file.handle = ReplacementTarget(listFile, target, sizeof target) == 0
                     ? FileCreateReplacement(target, writtenFile, sizeof writtenFile)
                     : -1;
  } else {
    writer.file.handle =
        StringLength(listFile) < kMaxHostPath ? FileCreateTemporary(StringCopy(writtenFile, listFile)) : -1;
  }
  writer.file.writeError = 0;
  if (writer.file.handle == -1) {
    // Nothing could be written: say so and go on with the next list.
    ShowMessage(kLangListNotCreated, 12, listFile);
    MarkCommandFailed();
    return true;
  }
  int database = Config.areaInfo ? FileOpen(Config.areaInfo) : -1;
  int nameLength = 0;
  int newFilesDays = SelectorDays(selector, &nameLength);
  DateRecord today;
  TimeRecord now;
  GetDate(&today);
  GetTime(&now);

  ExpandEachOfFormat(Config.begLists, format, [&](const char* text) { ExpandListHeader(writer, text); });
  for (int i = 0; i < areaItemCount; ++i) {
    if (areaItems[i]) areaItems[i]->listed = 0;
  }

  uint32_t listedCount = 0;
  for (int i = 0; database != -1 && i < areaItemCount; ++i) {
    AreaRecord* area = areaItems[i];
    if (!area) continue;
    area->listed = 0;
    if (!AreaIsSelected(*area, selector, nameLength) || area->fileCount == 0 || area->blockOffset == 0) {
      continue;
    }

    LoadAreaFilesInBlock(database, i);
    if (newFilesDays > 0) {
      ShowOnlyNewFiles(i, newFilesDays, today, now);
      if (area->fileCount == 0) {  // no new file: the area is left out like an empty one
        ReleaseAreaFiles();
        continue;
      }
    }
    ShowMessage(kLangBuildArea, 15, listFile, area->names[0] ? area->names[0] : "");
    area->listed = 1;
    ListedArea listed{area, ++listedCount};
    ExpandEachOfFormat(Config.begAreas, format, [&](const char* text) { ExpandAreaHeader(writer, listed, text); });
    ExpandEachOfFormat(Config.cntAreas, format, [&](const char* text) { ExpandFileLines(writer, listed, text); });
    ExpandEachOfFormat(Config.endAreas, format, [&](const char* text) { ExpandAreaFooter(writer, text); });
    ReleaseAreaFiles();

    if (abortRequested == 1) {
      RestoreStoredNumbers();
      CloseList(writer.file);
      FileClose(database);
      ShowMessage(kLangBuildStopped, 7, listFile);
      FileDelete(writtenFile);
      abortRequested = 0;
      return false;
    }
  }

  ExpandEachOfFormat(Config.endLists, format, [&](const char* text) { ExpandListFooter(writer, text); });
  RestoreStoredNumbers();
  if (writer.replaced > 0) {
    std::string count = std::to_string(writer.replaced);
    ShowMessage(kLangListCharsReplaced, 7, listFile, count.c_str(), charsetName);
  }
  int error = CloseList(writer.file);
  if (database != -1) FileClose(database);
  if (error != 0) {
    // A cut list is never packed or put in the old one's place.
    FileDelete(writtenFile);
    ShowMessage(kLangListNotWritten, 12, listFile, FileErrorText(error));
    MarkCommandFailed();
    return true;
  }
  // Complete: from here on a signal leaves it, as a failed packer does.
  if (!inPlace) FileKeepOnSignal(writtenFile);
  if (inPlace && FileRename(writtenFile, target) == -1) {
    FileDelete(writtenFile);
    ShowMessage(kLangListNotWritten, 12, listFile, FileErrorText(LastFileError()));
    MarkCommandFailed();
    return true;
  }
  // A list renamed into place is not packed.
  if (CompareNoCase(packer, "NONE") != 0) ShowMessage(kLangBuildPack, 15, listFile, finalFile);
  if (FinishList(packer, listFile, finalFile) == -1) {
    MarkCommandFailed();
    return true;
  }
  ShowMessage(kLangBuildListDone, 7, listFile);
  return true;
}

}  // namespace

void BuildLists() {
  ListWriter writer;
  for (int i = 0; i < Config.fileLists.count; ++i) {
    if (!BuildOneList(Config.fileLists.lines[i], writer)) break;
  }
  ReleaseListWriter(writer);
}
