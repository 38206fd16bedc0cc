// The SCAN command: every area's stored records are brought up to date from
// its directory tree and a complete new database replaces the old one. The old
// database is replaced only after the new one was written whole; an
// interruption or any failure leaves it as it was.
#include "scan/scan.h"

#include <initializer_list>
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "core/console/command_status.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/own_directory.h"
#include "platform/strings.h"
#include "platform/work_pool.h"
#include "scan/area_database.h"
#include "scan/area_database_writer.h"
#include "scan/area_extras.h"
#include "scan/database_stream.h"
#include "scan/description_lists.h"
#include "scan/own_files_bbs.h"
#include "scan/stored_names.h"
#include "scan/scan_walk.h"
#include "scan/temp_directory.h"

int scanAreaIndex = 0;
uint16_t scanArrivalDate = 0;
AreaOrder scanOrder;
bool scanKeepUnseen = false;

namespace {

DatabaseWriter newDatabase;

int IsEmpty(const char* text) { return text == nullptr || text[0] == 0; }

int SameText(const char* a, const char* b) {
  int i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  return a[i] == b[i];
}

// One message of the language table, shown in the error colour.
void ReportProblem(int message, const char* first = "", const char* second = "") {
  FormatMessage(messageBuffer, LangEntry(message), first, second);
  ConsoleWrite(messageBuffer, 12);
}

// A problem that keeps SCAN from doing its job: the run's exit status says so.
void ReportFailure(int message, const char* first = "", const char* second = "") {
  ReportProblem(message, first, second);
  MarkCommandFailed();
}

// The temporary directory can be entered: the working directory really changes.
int TempPathEnterable() {
  static char here[kMaxHostPath];
  MakeOwnDirectory(Config.tempPath);
  DirChange(Config.tempPath);
  int got = DirGetCurrent(here, kMaxHostPath);
  DirChange(startDir);
  return got == 0 && CompareNoCase(here, startDir) != 0;
}

int SettingsUsable() {
  if (IsEmpty(Config.areaInfo)) {
    ReportFailure(kLangScanNoAreaInfo);
    return 0;
  }
  if (IsEmpty(Config.areaTemp)) {
    ReportFailure(kLangScanNoAreaTemp);
    return 0;
  }
  if (SameText(Config.areaTemp, Config.areaInfo)) {
    ReportFailure(kLangScanSameDatabase, Config.areaInfo);
    return 0;
  }
  // The new database takes the old one's place by a rename, which cannot
  // cross file systems: found out now, not after the whole walk.
  if (OnOneFileSystem(Config.areaTemp, Config.areaInfo) == 0) {
    ReportFailure(kLangAreaTempElsewhere, Config.areaTemp, Config.areaInfo);
    return 0;
  }
  int problem = TempPathProblem(Config.tempPath);
  if (problem != -1) {
    ReportFailure(problem, Config.tempPath ? Config.tempPath : "");
    return 0;
  }
  if (!TempPathEnterable()) {
    ReportFailure(kLangTempPathNotEntered, Config.tempPath);
    return 0;
  }
  return 1;
}

void ReportUnlistable(const char* nameShown) {
  static char shown[kMaxHostPath];
  ReportProblem(kLangNameNotShown, CopyWithStandIns(shown, nameShown, sizeof shown));
}

// The walk's directory path (absolute, ending in "/") and file mask from the
// area's path.
int SplitAreaPath(const AreaRecord* area, ScanWalk* walk) {
  char* directoryPath = walk->directoryPath;
  const char* path = area->paths[0] ? area->paths[0] : "";
  int slash = -1;
  for (int i = 0; path[i]; ++i) {
    if (path[i] == '/') slash = i;
  }
  directoryPath[0] = 0;
  if (path[0] != '/') {
    if (StringLength(startDir) + 2 >= kMaxHostPath) return -1;
    StringCopy(directoryPath, startDir);
    if (StringLength(directoryPath) == 0 || directoryPath[StringLength(directoryPath) - 1] != '/') {
      StringAppend(directoryPath, "/");
    }
  }
  if (StringLength(directoryPath) + slash + 2 >= kMaxHostPath) return -1;
  StringAppendN(directoryPath, path, slash + 1);
  StringCopy(walk->fileMask, path[slash + 1] ? path + slash + 1 : "*.*");
  return 0;
}

// Walks the area's directory tree; when its directory or one below it cannot be
// listed, the area keeps its stored records.
void WalkArea(ScanWalk* walk) {
  scanKeepUnseen = false;
  const AreaRecord* area = areaItems[scanAreaIndex];
  // A path cut to its stored length names another directory: never walked.
  if (!area->pathCut && SplitAreaPath(area, walk) == 0) {
    ScanDirectory(walk);
    LongFindForgetExpected();  // what a stopped walk did not come to
    return;
  }
  ReportProblem(kLangDirectoryNotListed, area->paths[0] ? area->paths[0] : "", "the path is too long");
  scanKeepUnseen = true;
}

// The walk of the area expected before its records are loaded, so that its
// first directories are read meanwhile.
void ExpectAreaWalk(ScanWalk* walk) {
  const AreaRecord* area = areaItems[scanAreaIndex];
  if (!area->pathCut && SplitAreaPath(area, walk) == 0) LongFindExpectWalk(walk->directoryPath, EntersSubdirectory);
}

uint16_t TodayDosDate() {
  DateRecord today;
  GetDate(&today);
  int year = today.year < 1980 ? 0 : today.year - 1980;
  return static_cast<uint16_t>((year > 127 ? 127 : year) << 9 | today.month << 5 | today.day);
}

// The order's records into areaFiles in block order, the order cleared; -1
// when the table cannot grow (the order is left as it was). A sorted order
// reads its stored block from areaFiles itself and follows it when it moves.
int TakeOrderRecords(uint32_t count) {
  OrderDropIndex(&scanOrder);  // the walk is over: its room goes to the table
  // Every record new (nothing was stored): the order's own table of them,
  // sorted where it lies, is taken over rather than copied.
  uint32_t room = 0;
  if (FileRecord** taken = OrderTakeNewRecords(&scanOrder, &room)) {
    AdoptAreaFiles(taken, room);
    return 0;
  }
  if (ReserveAreaFiles(count) == -1) return -1;
  OrderBlockMoved(&scanOrder, areaFiles);
  OrderTakeAll(&scanOrder, areaFiles);
  return 0;
}

void FreeOrderRecords() {
  uint32_t count = OrderCount(&scanOrder);
  if (TakeOrderRecords(count) == 0) {
    areaFilesHeld = count;
    ReleaseAreaFiles();
  }
  OrderClear(&scanOrder);
}

// The area's stored records, in their stored order, each not yet seen.
void LoadStoredRecords(int oldHandle) {
  OrderClear(&scanOrder);
  AreaRecord* area = areaItems[scanAreaIndex];
  // The area's records, stored and new, live in blocks until the area is written.
  bool stored = oldHandle != -1 && area->blockOffset != 0;
  if (stored) LoadAreaFilesInBlock(oldHandle, scanAreaIndex);
  RememberStoredRecords(areaFilesHeld);
  scanArrivalDate = stored ? TodayDosDate() : 0;
  for (uint32_t i = 0; i < areaFilesHeld; ++i) areaFiles[i]->seen = 0;
  OrderBuild(&scanOrder, areaFiles, areaFilesHeld);
  // The stored block stays in areaFiles until the area is written: a sorted
  // one is searched for the names where it lies.
  RememberStoredNames(areaFiles, areaFilesHeld, scanOrder.sorted, scanOrder.outOfPlace.data(),
                      static_cast<uint32_t>(scanOrder.outOfPlace.size()));
  areaFilesHeld = 0;  // the order holds them now
}

// The area's block of the database (item 0) and its entries in the file
// beside it (item 1): two files made from the same records, which both only
// read, so they are written side by side.
void WriteAreaFiles(void* context, int begin, int end) {
  uint32_t count = *static_cast<const uint32_t*>(context);
  for (int item = begin; item < end; ++item) {
    if (item == 0) {
      WriteAreaRecords(&newDatabase, count);
    } else {
      AddAreaExtras(scanAreaIndex, count);
    }
  }
}

// Drops the records not seen again and writes the others as the area's block.
int StoreArea() {
  AreaRecord* area = areaItems[scanAreaIndex];
  uint32_t count = OrderCount(&scanOrder);
  ForgetStoredNames();  // they may lie in areaFiles, which is rewritten now
  if (TakeOrderRecords(count) == -1) return -1;
  uint32_t kept = 0;
  uint32_t total = 0;
  uint64_t totalBytes = 0;
  static std::vector<FileRecord*> dropped;
  dropped.clear();
  for (uint32_t i = 0; i < count; ++i) {
    FileRecord* record = areaFiles[i];
    if (!record->seen && !scanKeepUnseen) {
      dropped.push_back(record);
      continue;
    }
    areaFiles[kept++] = record;
    total = AddAreaSize(total, record->size);
    totalBytes += FileSize(*record);
  }
  ReportGoneFiles(dropped.data(), static_cast<uint32_t>(dropped.size()), areaFiles, kept);
  for (FileRecord* record : dropped) FreeFileRecord(record);
  dropped.clear();
  areaFilesHeld = kept;
  area->fileCount = kept;
  area->totalSize = total;
  area->totalBytes = totalBytes;
  area->blockOffset = newDatabase.position;
  RunSideBySide(2, 1, WriteAreaFiles, &kept);
  ForgetStoredRecords();
  ReleaseAreaFiles();
  return newDatabase.failed ? -1 : 0;
}

// After an interruption: the configuration and areaItems as the unchanged old
// database describes them. Without kestran2.dat (the configuration came from
// the text file) the configuration stays and only areaItems are rebuilt.
void ReloadAfterInterruption() {
  int probe = FileOpen("kestran2.dat");
  if (probe != -1) {
    FileClose(probe);
    ReadBinaryConfig("kestran2.dat");
  }
  LoadAreaDatabase();
}

// The count and heads again (same size) with the final numbers, everything
// handed to the file.
int FinishNewDatabase(int newHandle) {
  if (WriterFlush(&newDatabase) == -1) return -1;
  uint32_t end = newDatabase.position;
  if (FileSeek(newHandle, 0) == -1) return -1;
  WriterStart(&newDatabase, newHandle, 0);
  WriteAreaHeads(&newDatabase);
  if (WriterFlush(&newDatabase) == -1 || FileLength(newHandle) != end) return -1;
  // On the disk before it takes the old one's place, so a crash cannot leave a
  // short file under the database's name.
  return FileCommit(newHandle);
}

// The count and heads of the new database (item 0) and the file beside it
// (item 1), finished and committed side by side: their commits wait on the
// disk at the same time.
struct Finishing {
  int newHandle;
  uint32_t length;  // of the database once finished
  int result;
};

void FinishFiles(void* context, int begin, int end) {
  Finishing* finishing = static_cast<Finishing*>(context);
  for (int item = begin; item < end; ++item) {
    if (item == 0) {
      finishing->result = FinishNewDatabase(finishing->newHandle);
    } else {
      FinishAreaExtras(finishing->length);
    }
  }
}

// The new file takes the old one's name in one step; checked afterwards.
int ReplaceDatabase(uint32_t expectedLength) {
  if (FileRename(Config.areaTemp, Config.areaInfo) == -1) return -1;
  int handle = FileOpen(Config.areaInfo);
  if (handle == -1) return -1;
  uint32_t length = FileLength(handle);
  FileClose(handle);
  if (length != expectedLength) return -1;
  NoteAreaDatabaseWritten();
  return 0;
}

void ScanAllAreas();

}  // namespace

void ShowScanMessage(int index, uint8_t attribute, const char* fileName) {
  const char* area = AreaFirstName(scanAreaIndex);
  if (fileName != nullptr) {
    // A line feed in the name would start a line of its own on the screen.
    static char shown[kMaxHostPath];
    FormatMessage(messageBuffer, LangEntry(index), area, CopyWithStandIns(shown, fileName, sizeof shown));
  } else {
    FormatMessage(messageBuffer, LangEntry(index), area);
  }
  ConsoleWrite(messageBuffer, attribute);
}

void RefreshScanAreaMessage() {
  ConsoleShow(FormatMessage(messageBuffer, LangEntry(kLangScanArea), AreaFirstName(scanAreaIndex)), 15);
}

namespace {

// What the walk held for its areas goes back to the host once SCAN is over:
// a BUILD in the same run loads every area again into tables of its own, so
// a million records kept here would be paid for twice.
void GiveBackScanMemory() {
  OrderClear(&scanOrder);
  std::vector<OrderNode>().swap(scanOrder.nodes);
  std::vector<int>().swap(scanOrder.freeNodes);
  FreeAreaFileTable(mainAreaFiles);
}

}  // namespace

void ScanAreas() {
  ConsoleGatherLog(true);
  StartOwnFilesBbs();
  ScanAllAreas();
  ForgetStoredRecords();
  ForgetStoredNames();
  ConsoleGatherLog(false);
  ForgetListedDescriptions();
  GiveBackScanMemory();
}

namespace {

void ScanAllAreas() {
  if (!SettingsUsable()) return;
  static ScanWalk walk;  // large: one for the whole run
  ForgetTempDirectoryState();
  int oldHandle = FileOpen(Config.areaInfo);
  int newHandle = FileCreateTemporary(Config.areaTemp);
  if (newHandle == -1) {
    if (oldHandle != -1) FileClose(oldHandle);
    ReportFailure(kLangDatabaseNotCreated, Config.areaTemp, Config.areaInfo);
    return;
  }
  void (*previousHook)(const char*) = unlistableNameHook;
  unlistableNameHook = ReportUnlistable;
  WriterStart(&newDatabase, newHandle, 0);
  WriteAreaHeads(&newDatabase);
  StartAreaExtras();
  int failed = 0;
  for (scanAreaIndex = 0; scanAreaIndex < areaItemCount && !failed; ++scanAreaIndex) {
    ShowScanMessage(kLangScanArea, 15);
    ExpectAreaWalk(&walk);
    LoadStoredRecords(oldHandle);
    // A directory that cannot be listed is logged; the database is still
    // written, with the area's records kept, so it does not fail the command.
    WalkArea(&walk);
    if (abortRequested) {
      ShowScanMessage(kLangScanStopped, 7);
      FreeOrderRecords();
      if (oldHandle != -1) FileClose(oldHandle);
      FileClose(newHandle);
      FileDelete(Config.areaTemp);
      DiscardAreaExtras();
      unlistableNameHook = previousHook;
      ReloadAfterInterruption();
      abortRequested = 0;
      return;
    }
    if (StoreArea() == -1) {
      failed = 1;
      break;
    }
    ShowScanMessage(kLangScanAreaDone, 7);
  }
  unlistableNameHook = previousHook;
  uint32_t length = newDatabase.position;
  if (!failed) {
    Finishing finishing = {newHandle, length, 0};
    RunSideBySide(2, 1, FinishFiles, &finishing);
    if (finishing.result == -1) failed = 1;
  }
  if (oldHandle != -1) FileClose(oldHandle);
  if (FileClose(newHandle) == -1) failed = 1;
  if (failed) {
    FreeOrderRecords();
    FileDelete(Config.areaTemp);
    DiscardAreaExtras();
    ReportFailure(kLangDatabaseNotWritten, Config.areaTemp, Config.areaInfo);
    LoadAreaDatabase();
    return;
  }
  // A signal between the two renames would leave the new database with the
  // old file beside it, which no longer matches: the arrival dates and big
  // sizes would be lost. The signal waits until both are in place.
  HoldEndSignals();
  int replaced = ReplaceDatabase(length);
  int extrasPut = replaced == -1 ? -1 : PutAreaExtrasInPlace();
  ReleaseEndSignals();
  if (replaced == -1) {
    FileDelete(Config.areaTemp);
    DiscardAreaExtras();
    ReportFailure(kLangDatabaseNotReplaced, Config.areaTemp, Config.areaInfo);
    LoadAreaDatabase();
    return;
  }
  // Without it the lists fall back to the stored sizes and the file dates.
  if (extrasPut == -1) ReportFailure(kLangAreaExtrasNotWritten, Config.areaInfo);
}

}  // namespace
