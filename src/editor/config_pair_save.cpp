// Both configuration files written as one, with the backups of the first save.
#include "editor/config_pair_save.h"

#include <cstdint>

#include "platform/files.h"
#include "platform/strings.h"

namespace {

bool backupsKept = false;  // the first save of this run has kept the previous files

std::string Reason(int error) {
  const char* text = error > 0 ? FileErrorText(error) : "";
  return *text != 0 ? text : "it cannot be written";
}

int ErrorOr(int fallback) { return LastFileError() != 0 ? LastFileError() : fallback; }

// The content under the name of a replacement beside target; 0 or the reason.
int WriteTemporary(const char* target, const void* bytes, int size, char* temporary) {
  int handle = FileCreateReplacement(target, temporary, kMaxHostPath);
  if (handle == -1) return ErrorOr(-1);
  int written = 0;
  while (written < size) {
    int got = FileWrite(handle, static_cast<const uint8_t*>(bytes) + written, size - written);
    if (got <= 0) break;
    written += got;
  }
  bool whole = written == size && FileCommit(handle) == 0;
  int error = whole ? 0 : ErrorOr(-1);
  if (FileClose(handle) == -1 && whole) {
    whole = false;
    error = ErrorOr(-1);
  }
  if (!whole) FileDelete(temporary);
  return error;
}

// The whole file replaced by bytes; 0 or the reason.
int ReplaceWhole(const char* path, const void* bytes, int size) {
  char target[kMaxHostPath];
  char temporary[kMaxHostPath];
  if (ReplacementTarget(path, target, sizeof target) == -1) return -1;
  int error = WriteTemporary(target, bytes, size, temporary);
  if (error != 0) return error;
  if (FileRename(temporary, target) == 0) return 0;
  error = ErrorOr(-1);
  FileDelete(temporary);
  return error;
}

// The old content of file kept as file + ".bak"; false with notice when it cannot be.
bool KeepBackup(const char* file, const std::string& bytes, std::string& notice) {
  std::string backup = std::string(file) + ".bak";
  int error = ReplaceWhole(backup.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  if (error == 0) return true;
  notice = std::string(file) + " is not saved: its backup " + backup + " cannot be written: " + Reason(error);
  return false;
}

struct Pending {
  char target[kMaxHostPath];
  char temporary[kMaxHostPath];
};

bool Prepare(const char* file, const void* bytes, int size, Pending& pending, std::string& notice) {
  int error = ReplacementTarget(file, pending.target, sizeof pending.target) == -1
                  ? -1
                  : WriteTemporary(pending.target, bytes, size, pending.temporary);
  if (error == 0) return true;
  notice = std::string(file) + " is not saved: " + Reason(error);
  return false;
}

}  // namespace

bool ReadWholeFile(const char* path, std::string& bytes, bool& present, int& error, std::string& actual) {
  bytes.clear();
  error = 0;
  actual = path;
  char resolved[kMaxHostPath];
  present = ResolvePathNoCase(path, resolved, sizeof resolved) == 0;
  if (!present) return true;
  actual = resolved;
  int handle = FileOpen(resolved);
  if (handle == -1) {
    error = ErrorOr(-1);
    return false;
  }
  char block[16384];
  int got;
  while ((got = FileRead(handle, block, sizeof block)) > 0) bytes.append(block, got);
  if (got < 0) error = ErrorOr(-1);
  FileClose(handle);
  return got == 0;
}

int SavePair(const char* textFile, const std::string& text, bool textPresent, const std::string& oldText,
             const char* binaryFile, const std::vector<uint8_t>& binary, std::string& notice) {
  std::string oldBinary;
  bool binaryPresent = false;
  int error = 0;
  std::string actual;
  // One that cannot be read has nothing to keep.
  bool readable = ReadWholeFile(binaryFile, oldBinary, binaryPresent, error, actual);
  if (!backupsKept) {
    if (binaryPresent && readable && !KeepBackup(binaryFile, oldBinary, notice)) return -1;
    if (textPresent && !KeepBackup(textFile, oldText, notice)) return -1;
  }
  // The text first, so that kestran2.dat is never older than kestran2.cfg.
  Pending textPending, binaryPending;
  if (!Prepare(textFile, text.data(), static_cast<int>(text.size()), textPending, notice)) return -1;
  if (!Prepare(binaryFile, binary.data(), static_cast<int>(binary.size()), binaryPending, notice)) {
    FileDelete(textPending.temporary);
    return -1;
  }
  if (FileRename(textPending.temporary, textPending.target) == -1) {
    notice = std::string(textFile) + " is not saved: " + Reason(ErrorOr(-1));
    FileDelete(textPending.temporary);
    FileDelete(binaryPending.temporary);
    return -1;
  }
  if (FileRename(binaryPending.temporary, binaryPending.target) == -1) {
    notice = std::string(binaryFile) + " is not saved: " + Reason(ErrorOr(-1));
    FileDelete(binaryPending.temporary);
    // The text goes back to what it said, so the two still agree.
    if (textPresent) ReplaceWhole(textPending.target, oldText.data(), static_cast<int>(oldText.size()));
    else FileDelete(textPending.target);
    return -1;
  }
  backupsKept = true;
  return 0;
}

void ForgetPairBackups() { backupsKept = false; }
