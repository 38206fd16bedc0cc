// Log lines about configuration content that could not be used.
#pragma once
#include <string>
#include <vector>

// Each load starts with no held notices: they describe the configuration in memory.
void ClearConfigNotices();
// The notices of the load just made that tell what COMPILE would (unknown
// keys, a format without templates, a selector naming no area, an Area path
// that cannot be scanned ...), without their line ends, handed over instead of
// written; every held notice is then dropped.
void TakeConfigDiagnostics(std::vector<std::string>& notices);

// dropped lines of key beyond its limit of lines (lines), or dropped words
// beyond the limit of words a line of key holds, were ignored; the first of
// them on firstLine of the text configuration.
void NoteIgnoredExcess(const char* key, int firstLine, int dropped, int limit, bool lines,
                       const char* droppedWords = "");
// dropped areas of a tosser area file beyond the limit of the area list were ignored.
void NoteIgnoredImports(const char* areaFile, int dropped, int limit);
// A record of a tosser area file whose tag or directory runs past the record.
void NoteDamagedTosserRecord(const char* areaFile, int recordNumber);
// COMPILE: a text of key is too long for kestran2.dat, which was not written.
void NoteTextTooLong(const char* key);
// COMPILE: kestran2.dat could not be written, for the reason error (LastFileError).
void NoteBinaryNotWritten(const char* binaryFile, int error);
// A line of the text configuration that does not do what it seems to: entry is
// one of the kLangConfig... diagnostics of message_ids.h, subject its %3S.
void NoteConfigLine(int entry, const char* file, int lineNumber, const char* subject = "");
// A mistake that would make the lists wrong (a brace never closed, an Area or
// FileList line ignored): COMPILE refuses such a text, and SCAN and BUILD do
// not run on it. Noted like NoteConfigLine.
void NoteRefusingConfigLine(int entry, const char* file, int lineNumber, const char* subject = "");
// The configuration in memory was read from a text with such a mistake.
bool ConfigRefused();
// Says whether the configuration in memory is such a text: COMPILE that found
// no kestran2.dat to go back to keeps the refused text, and a configuration
// put back from a copy brings its own answer back.
void SetConfigRefused(bool refused);
// The configuration read from file has no area at all.
void NoteNoAreas(const char* file);
// Start-up read binaryFile although textFile was changed after it.
void NoteNotCompiled(const char* textFile, const char* binaryFile);
// A run that starts with COMPILE reads the text file anyway: no such notice.
void DropNotCompiledNotice();
// The text configuration was written in UTF-8 and read converted to CP866.
void NoteUtf8Config(const char* file);
