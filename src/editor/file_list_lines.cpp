// The FileList dialog's working copy and its edits.
#include "editor/file_list_lines.h"

#include <utility>

// Builds, edits and stores the separate copy of the FileList, Tosser and Area lines that the
// dialog works on. CopyFileListLines fills it from the configuration, the insert, delete and
// browse functions change it, and StoreFileListLines writes it back, so Config stays as it was
// until the store. The edit functions take a FileListKind and reach the right list through
// LinesOf; ShownWordOf and FirstNameOf tell them which words of a line to touch. New lines are
// built from the defaults below.
const char* const kNewFileListFinal = "files.zip";
const char* const kNewTosserType = "ALLFIX";
const char* const kNewTosserFile = "fareas.fix";
// A relative directory: a new area never starts as the whole file system.
const char* const kNewAreaMask = "files/*.*";
const char* const kNewName = "None";

namespace {

// The word order must agree with ShownWordOf and FirstNameOf: shown goes to word 2 of a FileList
// line, word 1 of a Tosser line and word 0 of an Area line. Tosser and Area lines start without
// names.
WorkingLine NewLine(FileListKind kind, const std::string& shown) {
  switch (kind) {
    case FileListKind::FileList:
      return NewWorkingLine({"NONE", "", shown, "", ""});
    case FileListKind::Tosser:
      return NewWorkingLine({kNewTosserType, shown});
    case FileListKind::Area:
      break;
  }
  return NewWorkingLine({shown});
}

const char* DefaultShown(FileListKind kind) {
  switch (kind) {
    case FileListKind::FileList:
      return kNewFileListFinal;
    case FileListKind::Tosser:
      return kNewTosserFile;
    case FileListKind::Area:
      break;
  }
  return kNewAreaMask;
}

// Why a new line of kind cannot go in, or "" when it can.
std::string FullReason(const FileListLines& lines, FileListKind kind) {
  switch (kind) {
    case FileListKind::FileList:
      if (lines.fileLists.size() >= static_cast<size_t>(kListCapacity))
        return "The configuration holds 100 FileList lines, no more.";
      break;
    case FileListKind::Tosser:
      if (lines.tossers.size() >= static_cast<size_t>(kListCapacity))
        return "The configuration holds 100 Tosser lines, no more.";
      break;
    case FileListKind::Area:
      if (lines.areas.size() >= static_cast<size_t>(kListCapacity))
        return "The configuration holds 100 Area lines, no more.";
      break;
  }
  return "";
}

}  // namespace

FileListLines CopyFileListLines() {
  FileListLines lines;
  lines.fileLists = CopyConfigLines(&ConfigRecord::fileLists, kFileListShownWords);
  lines.tossers = CopyConfigLines(&ConfigRecord::tossers, kTosserShownWords);
  lines.areas = CopyConfigLines(&ConfigRecord::areas, kAreaShownWords);
  return lines;
}

// The cast is unchecked, so copy must point to a FileListLines. The shown-word counts are the same
// ones CopyFileListLines used for each list; change them in both places together.
void StoreFileListLines(const void* copy) {
  const FileListLines& lines = *static_cast<const FileListLines*>(copy);
  StoreConfigLines(&ConfigRecord::fileLists, lines.fileLists, kFileListShownWords);
  StoreConfigLines(&ConfigRecord::tossers, lines.tossers, kTosserShownWords);
  StoreConfigLines(&ConfigRecord::areas, lines.areas, kAreaShownWords);
}

WorkingLines& LinesOf(FileListLines& lines, FileListKind kind) {
  switch (kind) {
    case FileListKind::FileList:
      return lines.fileLists;
    case FileListKind::Tosser:
      return lines.tossers;
    case FileListKind::Area:
      break;
  }
  return lines.areas;
}

int ShownWordOf(FileListKind kind) {
  switch (kind) {
    case FileListKind::FileList:
      return 2;
    case FileListKind::Tosser:
      return 1;
    case FileListKind::Area:
      break;
  }
  return 0;
}

// Names follow the shown words: index 2 after a Tosser's type and file, index 1 after an Area's
// mask. FileList lines have no names, and the name functions turn that kind away before asking.
int FirstNameOf(FileListKind kind) { return kind == FileListKind::Tosser ? 2 : 1; }

int InsertFileListLine(FileListLines& lines, FileListKind kind, int at, std::string& why) {
  WorkingLines& list = LinesOf(lines, kind);
  // An empty list has no current line, so whatever position the caller passes becomes 0.
  if (list.empty()) at = 0;
  if (at < 0 || at > static_cast<int>(list.size())) return -1;
  // The position is checked first, so why gets a text only when the list is full.
  why = FullReason(lines, kind);
  if (!why.empty()) return -1;
  return InsertWorkingLine(list, at, NewLine(kind, DefaultShown(kind)));
}

int DeleteFileListLine(FileListLines& lines, FileListKind kind, int at) {
  return DeleteWorkingLine(LinesOf(lines, kind), at);
}

int InsertLineName(FileListLines& lines, FileListKind kind, int line, int k, std::string& why) {
  if (kind == FileListKind::FileList) return -1;
  WorkingLines& list = LinesOf(lines, kind);
  if (!HasLine(list, line)) return -1;
  std::vector<std::string>& words = list[line].words;
  int names = static_cast<int>(words.size()) - FirstNameOf(kind);
  if (names < 0) names = 0;
  // k equal to names is allowed and appends. For an Area line {mask, A}, names is 1 and k = 1
  // inserts at index 2, the end.
  if (k < 0 || k > names) return -1;
  if (static_cast<int>(words.size()) >= kAreaLineWords) {
    why = std::string("A line holds five words: ") +
          (kind == FileListKind::Tosser ? "the type, the area file and three names." : "the mask and four names.");
    return -1;
  }
  words.insert(words.begin() + FirstNameOf(kind) + k, kNewName);
  return 0;
}

int DeleteLineName(FileListLines& lines, FileListKind kind, int line, int k) {
  if (kind == FileListKind::FileList) return -1;
  WorkingLines& list = LinesOf(lines, kind);
  if (!HasLine(list, line)) return -1;
  WorkingLine& target = list[line];
  int names = static_cast<int>(target.words.size()) - FirstNameOf(kind);
  // Unlike the insert, k must name an existing word. For {ALLFIX, fareas.fix, A, B}, names is 2
  // and k = 0 erases index 2, leaving B as the only name.
  if (k < 0 || k >= names) return -1;
  target.words.erase(target.words.begin() + FirstNameOf(kind) + k);
  // A name deleted is no longer a word the line was stored with.
  if (target.storedWords > static_cast<int>(target.words.size()))
    target.storedWords = static_cast<int>(target.words.size());
  return 0;
}

namespace {

// An area is a directory and a file mask: a browsed directory keeps the
// line's old mask, or gets "*.*".
std::string AreaMask(const std::string& path, const std::string& old) {
  // Only a path ending in '/' is a directory that needs a mask; a browsed file is taken as it is.
  if (path.empty() || path.back() != '/') return path;
  size_t slash = old.rfind('/');
  std::string mask = slash == std::string::npos ? old : old.substr(slash + 1);
  if (mask.find_first_of("*?") == std::string::npos) mask = "*.*";
  return path + mask;
}

}  // namespace

int PutBrowsedPath(FileListLines& lines, FileListKind kind, int at, const std::string& browsed,
                   std::string& why) {
  WorkingLines& list = LinesOf(lines, kind);
  std::string path = browsed;
  if (kind == FileListKind::Area)
    path = AreaMask(browsed, HasLine(list, at) && !list[at].words.empty() ? list[at].words[0] : "");
  if (HasLine(list, at)) {
    list[at].words[ShownWordOf(kind)] = path;
    return at;
  }
  // Without a valid line, a path is accepted only by an empty list, where it becomes the first
  // line; in a filled list nothing is overwritten by guesswork.
  if (!list.empty()) return -1;
  why = FullReason(lines, kind);
  if (!why.empty()) return -1;
  if (InsertWorkingLine(list, 0, NewLine(kind, path)) != 0) return -1;
  return 0;
}
