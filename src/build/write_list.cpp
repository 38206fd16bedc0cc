#include "build/write_list.h"

#include "build/new_files.h"
#include "build/pack_list.h"
#include "config/area_selector.h"
#include "config/config.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"

namespace {

// Runs the template lines of one kind whose format name matches, in order:
// expand(text) for each, until the list is stopped.
template <typename Expand>
void ExpandEachOfFormat(const ListWriter& writer, const ConfigList& lines, const char* format, Expand expand) {
  for (int i = 0; i < lines.count && !ListStopped(writer); ++i) {
    if (CompareNoCase(LineWord(lines.lines[i], 0), format) == 0) expand(LineWord(lines.lines[i], 1));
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

// A list whose file name is its final name is written beside it and renamed
// over it at the end, so that a failed or stopped build keeps the old list.
bool WrittenInPlace(const char* packer, const char* listFile, const char* finalFile) {
  return CompareNoCase(packer, "NONE") == 0 && CompareNoCase(listFile, finalFile) == 0;
}

// Finishes a written list: packed by its packer lines or renamed to its final
// name. -1 when the final file was not made (the list is then kept, and said so).
int FinishList(ListJob& job, const char* packer, const char* listFile, const char* finalFile) {
  if (CompareNoCase(packer, "NONE") != 0) return PackList(packer, listFile, finalFile);
  if (CompareNoCase(listFile, finalFile) == 0) return 0;
  // The rename replaces the old list in one step, so a rename that fails leaves
  // the old final list as it was (no delete first).
  if (FileRename(listFile, finalFile) == -1) {
    SayAboutList(job, kLangPackFailedListKept, 12, listFile, finalFile);
    return -1;
  }
  return 0;
}

// Creates the file the list is written to; -1 when it cannot be.
int CreateListFile(ListJob& job, const char* listFile) {
  char target[kMaxHostPath];
  char writtenFile[kMaxHostPath];
  int handle = -1;
  if (job.inPlace) {
    handle = ReplacementTarget(listFile, target, sizeof target) == 0
                 ? FileCreateReplacement(target, writtenFile, sizeof writtenFile)
                 : -1;
    if (handle != -1) job.target = target;
  } else if (StringLength(listFile) < kMaxHostPath) {
    handle = FileCreateTemporary(StringCopy(writtenFile, listFile));
  }
  if (handle != -1) job.writtenFile = writtenFile;
  return handle;
}

// The written list file closed; the reason of a failed write or close, 0 when
// the whole list is in the file.
int CloseList(ListFile& list) {
  int error = list.writeError;
  if (FileClose(list.handle) == -1 && error == 0) error = LastFileError() != 0 ? LastFileError() : -1;
  list = ListFile{};
  return error;
}

// Writes the areas of the list; false when the list was stopped.
bool WriteAreas(ListJob& job, ListWriter& writer, int database) {
  const char* listFile = LineWord(*job.line, 1);
  const char* selector = LineWord(*job.line, 3);
  const char* format = LineWord(*job.line, 4);
  int nameLength = 0;
  int newFilesDays = SelectorDays(selector, &nameLength);
  DateRecord today;
  TimeRecord now;
  GetDate(&today);
  GetTime(&now);
  uint32_t listedCount = 0;
  for (int i = 0; database != -1 && i < areaItemCount; ++i) {
    AreaRecord* area = areaItems[i];
    if (!area) continue;
    if (!AreaIsSelected(*area, selector, nameLength) || area->fileCount == 0 || area->blockOffset == 0) {
      continue;
    }
    ListArea& shown = writer.areas[i];
    LoadAreaFilesInto(writer.records, database, i, &shown.counts);
    if (shown.counts.damaged) {
      SayAboutList(job, kLangAreaDatabaseDamaged, 12, Config.areaInfo ? Config.areaInfo : "");
      job.readDamage = true;
    }
    if (newFilesDays > 0) {
      AreaCounts& counts = shown.counts;
      KeepNewFiles(writer.records, newFilesDays, today, now, &counts.fileCount, &counts.totalSize,
                   &counts.totalBytes);
      if (counts.fileCount == 0) {  // no new file: the area is left out like an empty one
        ReleaseAreaFileTable(writer.records);
        continue;
      }
    }
    SayAboutList(job, kLangBuildArea, 15, listFile, area->names[0] ? area->names[0] : "");
    shown.listed = true;
    ListedArea listed{area, &shown.counts, ++listedCount};
    ExpandEachOfFormat(writer, Config.begAreas, format,
                       [&](const char* text) { ExpandAreaHeader(writer, listed, text); });
    ExpandEachOfFormat(writer, Config.cntAreas, format,
                       [&](const char* text) { ExpandFileLines(writer, listed, text); });
    ExpandEachOfFormat(writer, Config.endAreas, format,
                       [&](const char* text) { ExpandAreaFooter(writer, text); });
    ReleaseAreaFileTable(writer.records);
    if (ListStopped(writer)) return false;
  }
  return true;
}

}  // namespace

const char* LineWord(const ConfigLine& line, int index) {
  return index < kMaxLineWords && line.w[index] ? line.w[index] : "";
}

void SayAboutList(ListJob& job, int message, uint8_t attribute, const char* first, const char* second,
                  const char* third) {
  if (job.live) {
    FormatMessage(messageBuffer, LangEntry(message), first, second, third);
    ConsoleWrite(messageBuffer, attribute);
    return;
  }
  std::lock_guard<std::mutex> hold(job.linesLock);
  job.lines.push_back(ListLine{message, attribute, {first, second, third}});
}

void ShowListLines(ListJob& job) {
  std::vector<ListLine> lines;
  {
    std::lock_guard<std::mutex> hold(job.linesLock);
    lines.assign(job.lines.begin() + static_cast<long>(job.linesShown), job.lines.end());
    job.linesShown = job.lines.size();
  }
  for (const ListLine& line : lines) {
    FormatMessage(messageBuffer, LangEntry(line.message), line.words[0].c_str(), line.words[1].c_str(),
                  line.words[2].c_str());
    ConsoleWrite(messageBuffer, line.attribute);
  }
}

void WriteList(ListJob& job, ListWriter& writer) {
  const ConfigLine& fileList = *job.line;
  const char* packer = LineWord(fileList, 0);
  const char* listFile = LineWord(fileList, 1);
  const char* finalFile = LineWord(fileList, 2);
  const char* format = LineWord(fileList, 4);
  const char* charsetName = LineWord(fileList, 5);
  // An unknown name was noted when the configuration was read: CP866 then.
  writer.charset = ListCharset::Cp866;
  if (!ListCharsetByName(charsetName, &writer.charset)) writer.charset = ListCharset::Cp866;
  writer.replaced = 0;
  writer.areas.assign(static_cast<size_t>(areaItemCount), ListArea{});

  SayAboutList(job, kLangBuildList, 15, listFile);
  job.inPlace = WrittenInPlace(packer, listFile, finalFile);
  writer.file.handle = CreateListFile(job, listFile);
  writer.file.writeError = 0;
  if (writer.file.handle == -1) {
    // Nothing could be written: say so and go on with the next list.
    SayAboutList(job, kLangListNotCreated, 12, listFile);
    job.outcome = ListOutcome::Failed;
    return;
  }
  int database = Config.areaInfo ? FileOpen(Config.areaInfo) : -1;
  ExpandEachOfFormat(writer, Config.begLists, format,
                     [&](const char* text) { ExpandListHeader(writer, text); });
  bool whole = WriteAreas(job, writer, database);
  if (whole) {
    ExpandEachOfFormat(writer, Config.endLists, format,
                       [&](const char* text) { ExpandListFooter(writer, text); });
  }
  if (database != -1) FileClose(database);
  if (!whole || ListStopped(writer)) {
    CloseList(writer.file);
    FileDelete(job.writtenFile.c_str());
    job.outcome = ListOutcome::Stopped;
    return;
  }
  if (writer.replaced > 0) {
    std::string count = std::to_string(writer.replaced);
    SayAboutList(job, kLangListCharsReplaced, 7, listFile, count.c_str(), charsetName);
  }
  int error = CloseList(writer.file);
  if (error != 0) {
    // A cut list is never packed or put in the old one's place.
    FileDelete(job.writtenFile.c_str());
    SayAboutList(job, kLangListNotWritten, 12, listFile, FileErrorText(error));
    job.outcome = ListOutcome::Failed;
    return;
  }
  job.outcome = ListOutcome::Written;
}

bool RenamedIntoPlace(const ListJob& job) { return CompareNoCase(LineWord(*job.line, 0), "NONE") == 0; }

void PutListInPlace(ListJob& job) {
  const char* packer = LineWord(*job.line, 0);
  const char* listFile = LineWord(*job.line, 1);
  const char* finalFile = LineWord(*job.line, 2);
  job.outcome = ListOutcome::Failed;
  // Complete: from here on a signal leaves it, as a failed packer does.
  if (!job.inPlace) FileKeepOnSignal(job.writtenFile.c_str());
  if (job.inPlace && FileRename(job.writtenFile.c_str(), job.target.c_str()) == -1) {
    int error = LastFileError();
    FileDelete(job.writtenFile.c_str());
    SayAboutList(job, kLangListNotWritten, 12, listFile, FileErrorText(error));
    return;
  }
  // A list renamed into place is not packed.
  if (!RenamedIntoPlace(job)) SayAboutList(job, kLangBuildPack, 15, listFile, finalFile);
  if (FinishList(job, packer, listFile, finalFile) == -1) return;
  SayAboutList(job, kLangBuildListDone, 7, listFile);
  job.outcome = ListOutcome::InPlace;
}
