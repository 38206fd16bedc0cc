// The working copy of the FileList dialog: the FileList lines, the Tosser lines
// and the explicit Area lines, with what Insert, Delete and Browse do to them.
// The areas imported from tosser files are not edited: they come back when the
// stored configuration is read again.
#pragma once
#include <string>

#include "editor/working_lines.h"

// The words the dialog shows of each kind (the rest of a line's words are its
// names): FileList all five, Tosser its type and area file, Area its mask.
constexpr int kFileListShownWords = 5;
constexpr int kTosserShownWords = 2;
constexpr int kAreaShownWords = 1;
constexpr int kAreaLineWords = 5;  // a Tosser or Area line: at most five words

// What a new line holds.
extern const char* const kNewFileListFinal;  // the final file of a new FileList line
extern const char* const kNewTosserType;
extern const char* const kNewTosserFile;
extern const char* const kNewAreaMask;
extern const char* const kNewName;  // a name given to an area or a tosser's areas

struct FileListLines {
  WorkingLines fileLists;
  WorkingLines tossers;
  WorkingLines areas;  // the explicit Area lines only
};

// The three kinds of line a FileList dialog list shows (and Browse fills).
enum class FileListKind { FileList, Tosser, Area };

FileListLines CopyFileListLines();
// Puts the working copy (a FileListLines) into Config: the FileList, Tosser and
// Area lines, the imported areas dropped (the reload imports them anew).
void StoreFileListLines(const void* lines);

// Each returns 0, or -1 changing nothing and setting why (for a notice).
// A new line goes in before at (at == count appends; an empty kind takes at 0).
int InsertFileListLine(FileListLines& lines, FileListKind kind, int at, std::string& why);
int DeleteFileListLine(FileListLines& lines, FileListKind kind, int at);
// A name "None" before name k of the Tosser or Area line (k == names appends).
int InsertLineName(FileListLines& lines, FileListKind kind, int line, int k, std::string& why);
// Deletes name k; a Tosser line keeps its type and file, an Area line its mask.
int DeleteLineName(FileListLines& lines, FileListKind kind, int line, int k);

// The words shown in a kind's list (FileList: the final file, Tosser: the area
// file, Area: the mask) and the names of a Tosser or Area line.
int ShownWordOf(FileListKind kind);
int FirstNameOf(FileListKind kind);
WorkingLines& LinesOf(FileListLines& lines, FileListKind kind);

// Where a browsed path goes: into the shown word of line `at`, or, when the kind
// has no line, into a new line at 0. Returns the line that holds it, or -1
// (why set) when a new line would exceed the capacity.
int PutBrowsedPath(FileListLines& lines, FileListKind kind, int at, const std::string& path,
                   std::string& why);
