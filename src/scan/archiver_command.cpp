// Archiver lines as argument vectors: no shell ever reads them, so a file name
// from an area is always exactly one argument.
#include "scan/archiver_command.h"

#include "platform/run_command.h"
#include "platform/strings.h"
#include "platform/text_screen.h"

namespace {

// The array has one slot more than kMaxArchiverArguments, so the closing null fits after the 32nd
// text; a 33rd is refused and the list stays as it was.
int Append(ArchiverArguments* out, const char* text) {
  if (out->count == kMaxArchiverArguments) return -1;
  out->argv[out->count++] = text;
  out->argv[out->count] = nullptr;
  return 0;
}

int AppendAll(ArchiverArguments* out, const char* const* texts, int count) {
  for (int i = 0; i < count; i++) {
    if (Append(out, texts[i]) != 0) return -1;
  }
  return 0;
}

bool HasSlash(const char* text) {
  for (; *text; text++) {
    if (*text == '/') return true;
  }
  return false;
}

// The program word as the child is to find it: relative paths from startDir.
const char* ProgramWord(const char* word, ArchiverArguments* out) {
  // A bare name such as "unzip" stays as it is; only a word like "tools/unzip" gets startDir in
  // front.
  if (word[0] == '/' || !HasSlash(word) || startDir[0] == 0) return word;
  int dirLength = StringLength(startDir);
  // The 1 is for the joining slash, and >= leaves room for the closing zero; a path too long for
  // the buffer falls back to the word itself.
  if (dirLength + 1 + StringLength(word) >= static_cast<int>(sizeof out->programPath)) return word;
  StringCopy(out->programPath, startDir);
  if (dirLength == 0 || startDir[dirLength - 1] != '/') StringAppend(out->programPath, "/");
  StringAppend(out->programPath, word);
  // argv[0] then points into out itself, so a copy of the struct would still refer to the first
  // one's buffer.
  return out->programPath;
}

}  // namespace

int BuildArchiverArguments(const ConfigLine& line, const char* const* archive, int archiveCount,
                           const char* const* file, int fileCount, ArchiverArguments* out) {
  out->count = 0;
  out->argv[0] = nullptr;
  // Without a word count, the first null word ends the line.
  int words = line.wordCount > 0 ? line.wordCount : kMaxLineWords;
  for (int i = 2; i < words && i < kMaxLineWords && line.w[i]; i++) {
    const char* word = line.w[i];
    int result;
    if (CompareNoCase(word, "%ARCHIVE") == 0) result = AppendAll(out, archive, archiveCount);
    else if (CompareNoCase(word, "%FILE") == 0) result = AppendAll(out, file, fileCount);
    else if (out->count == 0) result = Append(out, ProgramWord(word, out));
    else result = Append(out, word);
    // out keeps the arguments that did fit, so the result has to be checked before out is used.
    if (result != 0) return -1;
  }
  // A line whose program word is empty names nothing to run.
  if (out->count > 0 && out->argv[0][0] == 0) out->count = 0;
  return out->count;
}

bool IsPlainArgument(const char* text) {
  if (text[0] == '-' || text[0] == '@') return false;
  for (const char* p = text; *p; p++) {
    for (const char* special = "*?[]{}\\!"; *special; special++) {
      if (*p == *special) return false;
    }
  }
  return true;
}

void ClearScreenForArchiver() {
  for (int cell = 0; cell < kTextColumns * kTextRows; cell++) {
    textScreen[cell * 2] = ' ';
    textScreen[cell * 2 + 1] = 7;
  }
  TextSetCursor(0, 0);
  TextScreenPresent();
}

// The shape only changes the cursor's state; the screen shows it at the next TextScreenPresent.
void RestoreCursorAfterArchiver() { TextCursorShape(1, 0); }

int RunArchiver(const ArchiverArguments& arguments, CommandReport* report, CommandWatch watch) {
  // With nothing to run, the report is filled here and the screen keeps its picture.
  if (arguments.count == 0) {
    report->failed = false;
    report->end = CommandEnd::NotStarted;
    return -1;
  }
  ClearScreenForArchiver();
  int result = RunCommand(arguments.argv, report, watch);
  RestoreCursorAfterArchiver();
  return result;
}
