// The temporary directory: checked before anything is made or deleted in it, and
// emptied between files. A wrong TempPath must never cost the sysop a file, so a
// path that is or contains the working directory, the home directory, the root
// or an area directory, or lies inside an area directory, is refused.
#include "scan/temp_directory.h"

#include "config/config.h"
#include "core/console/message_ids.h"
#include "core/process/start_dir.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/own_directory.h"
#include "platform/strings.h"
#include "scan/unpack_pool.h"

namespace {

constexpr int kMaxDepth = 64;  // an unpacked tree deeper than this is left alone

bool tempPathEntered = false;  // TempPath is the working directory
bool tempPathMayHoldFiles = true;  // entered, or not emptied, since the last emptying

// 1 when inner is the same directory as outer or lies inside it (canonical paths).
bool IsSameOrInside(const char* inner, const char* outer) {
  int outerLength = StringLength(outer);
  if (outerLength == 0) return false;
  // Compared without regard to case: a refusal too many keeps files, one too
  // few on a case-insensitive mount could cost them.
  if (CompareNoCaseN(inner, outer, outerLength) != 0) return false;
  char next = inner[outerLength];
  return next == 0 || next == '/' || (outerLength == 1 && outer[0] == '/');
}

// 1 when candidate (canonical) is the directory of path, or one of its ancestors.
bool CoversPath(const char* candidate, const char* path) {
  char canonical[kMaxHostPath];
  if (CanonicalPath(path, canonical, sizeof canonical) < 0) return true;  // unknown: refuse
  return IsSameOrInside(canonical, candidate);
}

// The directory part of an area's word 0 ("/srv/files/*.*" -> "/srv/files").
void AreaDirectory(const char* areaWord, char* directory, int size) {
  int last = -1;
  for (int i = 0; areaWord[i]; ++i) {
    if (areaWord[i] == '/') last = i;
  }
  if (last < 0) {
    StringCopyN(directory, ".", 1);
  } else if (last == 0) {
    StringCopyN(directory, "/", 1);
  } else {
    StringCopyN(directory, areaWord, last < size - 1 ? last : size - 1);
  }
}

// candidate is an area directory, one of its ancestors, or lies inside one (the
// walk enters every subdirectory of an area, so files there are the area's).
bool OverlapsAnArea(const char* candidate) {
  char directory[kMaxHostPath];
  char canonical[kMaxHostPath];
  for (int i = 0; i < Config.areas.count; ++i) {
    const char* word = Config.areas.lines[i].w[0];
    if (!word || !*word) continue;
    AreaDirectory(word, directory, sizeof directory);
    if (CanonicalPath(directory, canonical, sizeof canonical) < 0) return true;  // unknown: refuse
    if (IsSameOrInside(canonical, candidate) || IsSameOrInside(candidate, canonical)) return true;
  }
  return false;
}

bool CoversWorkingDirectory(const char* candidate) {
  char current[kMaxHostPath];
  if (startDir[0] && CoversPath(candidate, startDir)) return true;
  if (DirGetCurrent(current, sizeof current) != 0) return true;
  return CoversPath(candidate, current);
}

bool CoversHome(const char* candidate) {
  char home[kMaxHostPath];
  if (HomeDirectory(home, sizeof home) < 0) return false;
  return IsSameOrInside(home, candidate);
}

bool KeepsUnpackDirectory(const char* name) { return IsUnpackDirectoryName(name); }

void ClearInside(const char* directory, bool keepUnpackDirectories = false) {
  ClearOwnDirectory(directory, keepUnpackDirectories ? KeepsUnpackDirectory : nullptr, kMaxDepth);
}

}  // namespace

int TempPathProblem(const char* path) {
  if (!path || !*path) return kLangTempPathNotSet;
  switch (CheckOwnDirectory(path)) {
    case DirectoryTrust::SymbolicLink:
      return kLangTempPathLink;
    case DirectoryTrust::NotADirectory:
      return kLangTempPathNotDirectory;
    case DirectoryTrust::OtherOwner:
      return kLangTempPathOtherOwner;
    case DirectoryTrust::WritableByOthers:
      return kLangTempPathWritableByOthers;
    case DirectoryTrust::Missing:
    case DirectoryTrust::Trusted:
      break;
  }
  char canonical[kMaxHostPath];
  if (CanonicalPath(path, canonical, sizeof canonical) < 0 || IsFileSystemRoot(canonical) ||
      CoversHome(canonical) || CoversWorkingDirectory(canonical) || OverlapsAnArea(canonical)) {
    return kLangTempPathUnsafe;
  }
  return -1;
}

int TempPathIsSafe(const char* path) { return TempPathProblem(path) == -1 ? 1 : 0; }

int ClearTempDirectory(const char* directory) {
  if (!TempPathIsSafe(directory)) return -1;
  return ClearOwnDirectory(directory, nullptr, kMaxDepth);
}

int ClearCheckedTempDirectory(const char* directory) {
  if (!directory || !*directory) return -1;
  return ClearOwnDirectory(directory, nullptr, kMaxDepth);
}

void EnterTempPath() {
  if (tempPathEntered || !Config.tempPath || !*Config.tempPath) return;
  DirChange(Config.tempPath);
  tempPathEntered = true;
  tempPathMayHoldFiles = true;
}

void EnterUnpackDirectory(const char* directory) {
  if (tempPathEntered) DirChange(startDir);
  DirChange(directory);
  tempPathEntered = true;
}

void LeaveTempPath() {
  if (!tempPathEntered) return;
  DirChange(startDir);
  tempPathEntered = false;
}

int ClearUsedTempDirectory(const char* directory) {
  if (!tempPathMayHoldFiles) return 0;
  if (!directory || !*directory) return -1;
  ClearInside(directory, true);
  tempPathMayHoldFiles = false;
  return 0;
}

void ForgetTempDirectoryState() {
  tempPathEntered = false;
  tempPathMayHoldFiles = true;
}
