// Descriptions of new files: unpack the description files of an archive into
// the temporary directory (the current directory), then try the Comment rules
// in order, then ask the user.
#include "scan/describe.h"

#include <cstring>

#include "config/config.h"
#include "core/console/command_log.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "input/keyboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "scan/archiver_command.h"
#include "scan/describe_sources.h"
#include "scan/description_lists.h"
#include "scan/own_files_bbs.h"
#include "scan/temp_directory.h"
#include "scan/unpack_pool.h"

namespace {

constexpr char kDizName[] = "file_id.diz";
char areaFilePath[kMaxHostPath];   // the file being described, absolute
char archivePath[kMaxHostPath];    // the same, as "%ARCHIVE"
char infoName[kMaxHostPath + 8];  // base name followed by ".inf"

void MakeInfoName(const DescribedFile& file) {
  int length = StringLength(file.baseName);
  if (length > kMaxHostPath - 1) length = kMaxHostPath - 1;
  StringCopyN(infoName, file.baseName, length);
  StringAppend(infoName, ".inf");
}

bool Unpacked(const char* name) {
  static char found[kMaxHostPath + 8];
  return ResolvePathNoCase(name, found, sizeof found) == 0;
}

// A description file the unpacker left empty.
bool UnpackedEmpty(const char* name) {
  int handle = UnpackedFileOpen(name);
  if (handle == -1) return false;
  bool empty = FileLength(handle) == 0;
  FileClose(handle);
  return empty;
}

// The language entry that says why the unpacker's run is no description, or
// -1 when its files (or their absence) can be used: it did not run to a normal
// end, or it failed and left an empty description file, or failed with no
// room left where it wrote. A failure with nothing amiss (unzip's 11 for a
// name the archive lacks, a damaged archive) falls through to the next rule.
int UnpackerProblem(const CommandReport& report, const char* directory) {
  if (report.end == CommandEnd::Stopped) return -1;  // Esc: the run is discarded
  if (report.end != CommandEnd::Exited) return kLangUnpackerDidNotEnd;
  if (report.signaled) return kLangUnpackerDidNotEnd;
  if (!report.failed) return -1;
  if (UnpackedEmpty(kDizName) || UnpackedEmpty(infoName)) return kLangUnpackerLeftEmpty;
  if (directory && FileSystemFull(directory)) return kLangUnpackerNoRoom;
  return -1;
}

// An unpacker that gave at least one of the files asked for did its job here,
// whatever its status (unzip says 11 for every archive without an .inf file);
// one that gave none and failed is logged. One that did not do its job leaves
// the file undescribed, with a line that names it.
void ReportUnpacker(DescribedFile* file, const CommandReport& report, const char* directory) {
  int problem = UnpackerProblem(report, directory);
  if (problem != -1) {
    LogCommandFailure(report);
    static char shown[kMaxHostPath];
    FormatMessage(messageBuffer, LangEntry(problem), CopyWithStandIns(shown, file->longName, sizeof shown),
                  report.program, report.status, directory ? directory : "");
    ConsoleWrite(messageBuffer, 12);
    file->unpackFailed = true;
    return;
  }
  if (!report.failed || Unpacked(kDizName) || Unpacked(infoName)) return;
  LogCommandFailure(report);
}

// While an unpacker runs, Esc brings the question at once; Y ends the unpacker.
bool StopOnEscape() {
  if (EscapeRequested()) AskAbort(LangEntry(kLangAskStopScan));
  return abortRequested != 0;
}

// The first Unpack line for the extension unpacks "file_id.diz" and the
// information file of the archive into the current directory.
void UnpackDescriptionFiles(DescribedFile* file) {
  for (int i = 0; i < Config.unpacks.count; i++) {
    const ConfigLine& line = Config.unpacks.lines[i];
    if (!line.w[0] || CompareNoCase(line.w[0], file->extension) != 0) continue;
    if (archivePath[0] == 0) return;
    static ArchiverArguments arguments;
    const char* archive[] = {archivePath};
    const char* files[] = {kDizName, infoName};
    // An information file named after a base name that is no plain name is not
    // asked for: the unpacker would read the name as a pattern or an option.
    int fileCount = IsPlainArgument(infoName) ? 2 : 1;
    if (BuildArchiverArguments(line, archive, 1, files, fileCount, &arguments) > 0) {
      static CommandReport report;
      const char* directory = nullptr;
      ClearScreenForArchiver();
      UnpackForCurrentFile(arguments, archivePath, i, &report, StopOnEscape, &directory);
      RestoreCursorAfterArchiver();
      // The rules read what it unpacked where it ran.
      if (directory) EnterUnpackDirectory(directory);
      else EnterTempPath();
      ReportUnpacker(file, report, directory);
    }
    return;
  }
}

bool IsTrailingJunk(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; }

// The first position at which any CutComm text begins, or length.
int CutPosition(const char* text, int length) {
  for (int position = 0; position < length; position++) {
    for (int i = 0; i < Config.cutComms.count; i++) {
      const char* cut = Config.cutComms.lines[i].w[0];
      int cutLength = StringLength(cut);
      // An empty cut text would cut every description to nothing.
      if (cutLength == 0 || cutLength > length - position) continue;
      if (CompareNoCaseN(text + position, cut, cutLength) == 0) return position;
    }
  }
  return length;
}

// The text of a file the unpacker left in the temporary directory, in text
// (kDescriptionBufferSize bytes); its length, or -1 when there is none.
int ReadUnpacked(const char* name, char* text) {
  EnterTempPath();
  int handle = UnpackedFileOpen(name);
  if (handle == -1) return -1;
  int length = ReadDescriptionText(handle, text, kDescriptionBufferSize);
  FileClose(handle);
  return length;
}

// "ARCH": file_id.diz with tabs and zero bytes as blanks, no trailing blanks or
// line breaks, cut at the first CutComm text.
void RuleFileIdDiz(DescribedFile* file, const char* format) {
  char* text = file->work;
  int length = ReadUnpacked(kDizName, text);
  if (length < 0) return;
  for (int i = 0; i < length; i++) {
    if (text[i] == '\t' || text[i] == 0) text[i] = ' ';
  }
  while (length > 0 && IsTrailingJunk(text[length - 1])) length--;
  length = CutPosition(text, length);
  text[length] = 0;
  FormatMessage(file->description, format, text);
}

// "RFRT": the subject line of the information file: after the marker (CP866
// capitals TE IE EM) and one more character, past separators, up to the line end.
void RuleInfoFile(DescribedFile* file, const char* format) {
  char* text = file->work;
  int length = ReadUnpacked(infoName, text);
  if (length < 0) return;
  static const char kMarker[] = "\x92\x85\x8C";
  int start = 0;
  for (int p = 0; p + 3 <= length; p++) {
    if (CompareNoCaseN(text + p, kMarker, 3) == 0) {
      // Past the end of the data there is nothing to take: start over.
      if (p + 4 < length) start = p + 4;
      break;
    }
  }
  while (start < length) {
    char c = text[start];
    if (c != 0 && c != '\t' && c != '\r' && c != '\n' && c != ':' && c != ' ') break;
    start++;
  }
  int out = 0;
  for (int i = start; i < length && text[i] != '\r' && text[i] != '\n'; i++) {
    char c = text[i];
    text[out++] = (c == 0 || c == '\t') ? ' ' : c;
  }
  text[out] = 0;
  FormatMessage(file->description, format, text);
}

void RuleTextFile(DescribedFile* file, const char* format) {
  FileSetAttributes(areaFilePath, 0);
  if (areaFilePath[0] == 0) file->work[0] = 0;
  else ReadTextDescription(areaFilePath, file->work);
  FormatMessage(file->description, format, file->work);
}

// "FILES.BBS", "DESCRIPT.ION": the entry of the file in that list of its own
// directory; nothing when the list or the entry is missing.
void RuleListedDescription(DescribedFile* file, ListFormat list, const char* format) {
  if (FindListedDescription(list, file->directory, file->longName, file->work, kDescriptionBufferSize)) {
    FormatMessage(file->description, format, file->work);
    if (list == ListFormat::kFilesBbs &&
        !ListedEntryUsable(file->directory, file->longName, file->work, file->description))
      file->description[0] = 0;  // the next rule is tried
  }
}

// One Comment rule; leaves the description empty when it yields nothing.
void ApplyRule(DescribedFile* file, const char* kind, const char* format) {
  const char* extension = file->extension;
  if (CompareNoCase(kind, "FILES.BBS") == 0) {
    RuleListedDescription(file, ListFormat::kFilesBbs, format);
  } else if (CompareNoCase(kind, "DESCRIPT.ION") == 0) {
    RuleListedDescription(file, ListFormat::kDescriptIon, format);
  } else if (CompareNoCase(kind, "ARCH") == 0) {
    RuleFileIdDiz(file, format);
  } else if (CompareNoCase(kind, "RFRT") == 0) {
    RuleInfoFile(file, format);
  } else if (CompareNoCase(kind, ".MP3") == 0 && CompareNoCase(extension, kind) == 0) {
    if (areaFilePath[0] != 0) DescribeFromId3Tag(areaFilePath, format, file->description);
  } else if (CompareNoCase(kind, ".TXT") == 0 && CompareNoCase(extension, kind) == 0) {
    RuleTextFile(file, format);
  } else if (CompareNoCase(extension, kind) == 0 || CompareNoCase(kind, "ELSE") == 0) {
    FormatMessage(file->description, format);
  }
}

}  // namespace

int ReadBounded(int handle, char* buffer, int capacity) {
  int length = 0;
  while (length < capacity - 1) {
    int got = FileRead(handle, buffer + length, capacity - 1 - length);
    if (got <= 0) break;
    length += got;
  }
  buffer[length] = 0;
  return length;
}

namespace {

// The length of data without a UTF-8 character that the end cuts short.
int WithoutCutCharacter(const char* data, int length) {
  for (int back = 1; back <= 4 && back <= length; back++) {
    uint8_t c = static_cast<uint8_t>(data[length - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    int expected = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return expected > back ? length - back : length;
  }
  return length;
}

}  // namespace

int ReadDescriptionText(int handle, char* buffer, int capacity) {
  int length = ReadBounded(handle, buffer, capacity);
  bool cut = length == capacity - 1;
  if (length >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) {
    CopyMemory8(buffer, buffer + 3, length - 3);  // ascending: the overlap is safe
    length -= 3;
  }
  if (!cut) {
    while (length > 0 && buffer[length - 1] == 0x1A) length--;
  }
  int whole = cut ? WithoutCutCharacter(buffer, length) : length;
  if (IsMultibyteUtf8(buffer, whole)) length = Utf8BytesToCp866(buffer, whole, buffer);
  buffer[length] = 0;
  return length;
}

int MakeAreaFilePath(const char* directory, const char* name, char* out, int size) {
  int length = StringLength(directory) + StringLength(name) + 1;
  bool relative = directory[0] != '/';
  if (relative) length += StringLength(startDir) + 1;
  out[0] = 0;
  if (length > size) return -1;
  if (relative) {
    StringCopy(out, startDir);
    int dirLength = StringLength(out);
    if (dirLength == 0 || out[dirLength - 1] != '/') StringAppend(out, "/");
  }
  StringAppend(out, directory);
  StringAppend(out, name);
  return 0;
}

void DescribeFile(DescribedFile* file) {
  char* description = file->description;
  description[0] = 0;
  MakeAreaFilePath(file->directory, file->longName, areaFilePath, sizeof areaFilePath);
  StringCopy(archivePath, areaFilePath);
  MakeInfoName(*file);
  file->unpackFailed = false;

  UnpackDescriptionFiles(file);
  if (abortRequested || file->unpackFailed) return;  // stopped, or tried again at the next SCAN
  FileSetAttributes(kDizName, 0);
  FileSetAttributes(infoName, 0);

  for (int i = 0; i < Config.comments.count && description[0] == 0; i++) {
    const ConfigLine& rule = Config.comments.lines[i];
    const char* kind = rule.w[0] ? rule.w[0] : "";
    const char* format = rule.w[1] ? rule.w[1] : "";
    ApplyRule(file, kind, format);
  }

  if (description[0] == 0) TypeDescription(description, kDescriptionBufferSize);
}
