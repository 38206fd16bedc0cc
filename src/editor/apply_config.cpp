// Apply: check, keep the previous file once, write through a temporary file,
// read back; any failure leaves Config and the file as they were.
#include "editor/apply_config.h"

#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_snapshot.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/temp_directory.h"

namespace {

bool backupKept = false;  // the first save of this run has kept the previous file

const char* Text(const char* text) { return text != nullptr ? text : ""; }

std::string Reason(int error) {
  const char* text = error > 0 ? FileErrorText(error) : "";
  return *text != 0 ? text : "it cannot be written";
}

// True when the directory exists and holds any entry at all.
bool DirectoryHoldsEntries(const char* directory) {
  std::string pattern = directory;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "*.*";
  FindRecord record;
  if (FindFirst(pattern.c_str(), 31, &record) != 0) return false;
  FindClose(&record);
  return true;
}

// A TempPath the change sets is one SCAN may empty: it must pass the checks
// that start-up makes, and it must not already hold files that would be lost.
bool TempPathRefused(const char* before, std::string& notice) {
  const char* path = Config.tempPath;
  if (path == nullptr || *path == 0 || CompareNoCase(path, Text(before)) == 0) return false;
  int problem = TempPathProblem(path);
  if (problem == kLangTempPathUnsafe) {
    notice = std::string("TempPath ") + path +
             " is not stored: it is the root, the home directory, the working directory, "
             "an area directory or one of their ancestors, and SCAN empties TempPath";
    return true;
  }
  if (problem != -1) {
    // The console's own reason (a link, another user's, open to others), one line.
    FormatMessage(messageBuffer, LangEntry(problem), path);
    notice = messageBuffer;
    while (!notice.empty() && (notice.back() == '\n' || notice.back() == '\r')) notice.pop_back();
    return true;
  }
  if (DirectoryHoldsEntries(path)) {
    notice = std::string("TempPath ") + path +
             " is not stored: it holds files, and SCAN empties TempPath";
    return true;
  }
  return false;
}

// The whole content of path; false when it cannot be read.
bool ReadWhole(const char* path, std::vector<uint8_t>& bytes) {
  int handle = FileOpen(path);
  if (handle == -1) return false;
  uint8_t block[4096];
  int got;
  while ((got = FileRead(handle, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + got);
  FileClose(handle);
  return got == 0;
}

// 0, or the reason the copy could not be made whole. Written under a
// temporary name, so an older backup stays until the new one is complete.
int WriteBackup(const char* backup, const std::vector<uint8_t>& bytes) {
  char temporary[kMaxHostPath];
  int handle = FileCreateReplacement(backup, temporary, sizeof temporary);
  if (handle == -1) return LastFileError() != 0 ? LastFileError() : -1;
  int written = bytes.empty() ? 0 : FileWrite(handle, bytes.data(), static_cast<int>(bytes.size()));
  bool whole = written == static_cast<int>(bytes.size()) && FileCommit(handle) == 0;
  int error = whole ? 0 : LastFileError();
  if (FileClose(handle) == -1 && whole) {
    whole = false;
    error = LastFileError();
  }
  if (whole && FileRename(temporary, backup) == -1) {
    whole = false;
    error = LastFileError();
  }
  if (whole) return 0;
  FileDelete(temporary);
  return error != 0 ? error : -1;
}

// Keeps file as file + ".bak" before the first save of the run replaces it.
// A file that cannot be opened (missing: the run started from kestran2.cfg)
// has nothing to keep.
bool BackupRefused(const char* file, std::string& notice) {
  if (backupKept) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return false;
  std::string backup = std::string(file) + ".bak";
  int error = WriteBackup(backup.c_str(), bytes);
  if (error == 0) return false;
  notice = std::string(file) + " is not saved: its backup " + backup + " cannot be written: " +
           Reason(error);
  return true;
}

// The texts or counts that kestran2.dat cannot hold.
bool ContentRefused(const char* file, std::string& notice) {
  const char* key = OverlongConfigKey();
  if (key == nullptr) return false;
  notice = std::string(file) + " is not saved: " + key +
           " does not fit it (a text longer than its field of 255 bytes, 65535 for "
           "templates and comment formats, or more entries than it keeps)";
  return true;
}

int Refuse(ConfigSnapshot& before, const std::string& notice) {
  RestoreConfigSnapshot(before);
  LogLine(("GRAPH: " + notice).c_str());
  return kApplyRefused;
}

}  // namespace

int ApplyConfigChange(ConfigChange change, const void* workingCopy, std::string& notice,
                      const char* file) {
  notice.clear();
  ConfigSnapshot before;
  TakeConfigSnapshot(before);
  change(workingCopy);
  if (ContentRefused(file, notice) || TempPathRefused(before.record->tempPath, notice) ||
      BackupRefused(file, notice))
    return Refuse(before, notice);
  int error = 0;
  if (WriteBinaryConfig(file, &error) == -1) {
    notice = std::string(file) + " is not saved: " + Reason(error);
    return Refuse(before, notice);
  }
  backupKept = true;
  DropConfigSnapshot(before);

  // Only the explicit areas were written; the imported ones come back with
  // the post-processing of whichever configuration stays in memory.
  ConfigSnapshot written;
  TakeConfigSnapshot(written);
  if (ReadBinaryConfig(file) != -1) {
    LoadAreaDatabase();
    DropConfigSnapshot(written);
    return kApplySaved;
  }
  RestoreConfigSnapshot(written);
  for (int i = Config.areaLineCount; i < Config.areas.count; i++) {
    ConfigLine& line = Config.areas.lines[i];
    for (char*& word : line.w) FreeConfigText(word);
    line.wordCount = 0;
  }
  Config.areas.count = Config.areaLineCount;
  FinishConfig();
  LoadAreaDatabase();
  notice = std::string(file) + " is saved but cannot be read back; the editor goes on with the values saved";
  LogLine(("GRAPH: " + notice).c_str());
  return kApplySavedNotReread;
}

void ForgetConfigBackup() { backupKept = false; }
