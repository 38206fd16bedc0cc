// The new-file procedure of SCAN: a file not in the database is described (in
// the temporary directory) and stored, alone or with the other parts of its
// multi-volume group.
#include "config/config.h"
#include "core/console/command_status.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/describe.h"
#include "scan/scan_walk.h"
#include "scan/stored_names.h"
#include "scan/temp_directory.h"
#include "scan/unpack_pool.h"
#include "scan/volumes.h"

namespace {

// The directory, long name, base name, extension and short stem of the new file.
void SplitNames(const ScanWalk& walk, const ScanEntry* entry, DescribedFile* file) {
  StringCopy(file->directory, walk.directoryPath);
  StringCopy(file->longName, entry->longName);
  int length = StringLength(entry->longName);
  int dot = -1;
  for (int i = 0; i < length; ++i) {
    if (entry->longName[i] == '.') dot = i;
  }
  if (dot < 0) {
    StringCopy(file->baseName, entry->longName);
    file->extension[0] = 0;
  } else {
    StringCopyN(file->baseName, entry->longName, dot);
    StringCopy(file->extension, entry->longName + dot);
  }
  int stem = 0;
  while (entry->shortName[stem] != 0 && entry->shortName[stem] != '.') ++stem;
  StringCopyN(file->shortStem, entry->shortName, stem);
}

void SetVolumeSuffix(char* volumeSuffix, int part, int parts) {
  char number[16];
  StringCopy(volumeSuffix, " [");
  StringAppend(volumeSuffix, FormatDecimal(number, part));
  StringAppend(volumeSuffix, "/");
  StringAppend(volumeSuffix, FormatDecimal(number, parts));
  StringAppend(volumeSuffix, "]");
}

// Fills part with the name as found on disk, its alias and its size; -1 when
// the part cannot be opened any more.
int DescribePart(const DescribedFile& file, const ScanEntry* found, const char* extension,
                 ScanEntry* part) {
  static char path[kMaxHostPath];
  static char onDisk[kMaxHostPath];
  if (VolumePath(file, extension, path) == -1) return -1;
  if (ResolvePathNoCase(path, onDisk, kMaxHostPath) == -1) return -1;
  const char* name = onDisk;
  for (const char* p = onDisk; *p; ++p) {
    if (*p == '/') name = p + 1;
  }
  if (StringLength(name) >= static_cast<int>(sizeof(part->longName))) return -1;
  int handle = LongFileOpen(onDisk);
  if (handle == -1) return -1;
  part->size = FileLength(handle);
  part->fullSize = part->size;
  FileClose(handle);
  StringCopy(part->longName, name);
  // The alias is the file's short stem and the part's extension; a file without
  // an alias gives parts without one.
  part->shortName[0] = 0;
  const char* shortStem = file.shortStem;
  if (shortStem[0] != 0) {
    int room = static_cast<int>(sizeof(part->shortName)) - 1;
    StringCopyN(part->shortName, shortStem, StringLength(shortStem) < room ? StringLength(shortStem) : room);
    int left = room - StringLength(part->shortName);
    int extensionLength = StringLength(extension);
    StringAppendN(part->shortName, extension, extensionLength < left ? extensionLength : left);
  }
  part->fileTime = found->fileTime;
  part->fileDate = found->fileDate;
  return 0;
}

// "new file", or "changed file" for a name the area held with another size.
void ShowNewFileMessage(const char* longName) {
  ShowScanMessage(WasStoredName(longName) ? kLangScanChangedFile : kLangScanNewFile, 15, longName);
}

void StoreVolumeGroup(ScanWalk* walk, const ScanEntry* found, int line, int parts, uint32_t position) {
  char extension[kVolumeExtensionSize];
  ScanEntry part;
  DescribedFile* file = &walk->file;
  file->description[0] = 0;  // parts keep an empty text if the first one vanished
  bool told = false;
  for (int v = 1; v <= parts; ++v) {
    if (VolumeExtension(line, v - 2, extension) == -1) break;
    if (DescribePart(*file, found, extension, &part) == -1) continue;
    // The group is told by its first volume, whichever part the walk met first.
    if (!told) ShowNewFileMessage(part.longName);
    told = true;
    RemoveMatchingRecords(part.longName, part.size, &position);
    if (v == 1) {
      StringCopy(file->extension, extension);
      StringCopy(file->longName, part.longName);
      DescribeFile(file);
      if (file->unpackFailed) break;  // no part is stored: the next SCAN tries the group again
    }
    SetVolumeSuffix(walk->volumeSuffix, v, parts);
    if (InsertFileRecord(*walk, position, &part) == 0) ++position;
  }
}

// The file is one of the parts counted for the line: a part found beyond a gap
// (ABC.R05 beside ABC.RAR and ABC.R00 only) belongs to no group.
bool IsCountedPart(const DescribedFile& file, int line, int parts) {
  char extension[kVolumeExtensionSize];
  for (int k = -1; k <= parts - 2; ++k) {
    if (VolumeExtension(line, k, extension) == 0 && CompareNoCase(extension, file.extension) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

void StoreNewFile(ScanWalk* walk, const ScanEntry* entry) {
  DescribedFile* file = &walk->file;
  SplitNames(*walk, entry, file);
  int line = FindVolumeLine(file->extension);
  int parts = line < 0 ? 0 : CountVolumes(*file, line);
  if (parts >= 2 && IsCountedPart(*file, line, parts)) {
    // The parts stand together out of name order: the order is settled and
    // placed record by record from here on.
    OrderSettle(&scanOrder);
    StoreVolumeGroup(walk, entry, line, parts, OrderPosition(&scanOrder, entry->longName, entry->size));
  } else {
    ShowNewFileMessage(entry->longName);
    walk->volumeSuffix[0] = 0;
    DescribeFile(file);
    if (!file->unpackFailed) {
      uint32_t position = scanOrder.sorted ? 0 : OrderPosition(&scanOrder, entry->longName, entry->size);
      InsertFileRecord(*walk, position, entry);
    }
  }
  if (file->unpackFailed) MarkCommandFailed();
  walk->volumeSuffix[0] = 0;
  LeaveTempPath();
  ReleaseCurrentUnpack();
  ClearUsedTempDirectory(Config.tempPath);
  RefreshScanAreaMessage();
}
