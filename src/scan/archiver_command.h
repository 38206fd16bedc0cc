// The archiver lines (Unpack, Pack) turned into the program and its arguments,
// and the run of one with the text screen blanked around it. Used by description
// extraction (Unpack) and by BUILD (Pack).
#pragma once
#include "config/config.h"
#include "core/process/start_dir.h"
#include "platform/run_command.h"

constexpr int kMaxArchiverArguments = 32;

struct ArchiverArguments {
  // argv[0] the program, then its arguments, then null. The texts point into the
  // configuration line, the caller's replacement texts, or programPath.
  const char* argv[kMaxArchiverArguments + 1];
  int count = 0;
  // A program given by a relative path with "/" is taken from startDir.
  char programPath[kMaxHostPath];
};

// Words 2 ... of line, each "%ARCHIVE" and "%FILE" (whole words, any letter
// case) replaced by the archiveCount texts of archive and the fileCount texts
// of file, each text one argument. Returns the count of argv entries (0 when
// the line names no program), -1 when they do not fit.
int BuildArchiverArguments(const ConfigLine& line, const char* const* archive, int archiveCount,
                           const char* const* file, int fileCount, ArchiverArguments* out);

// True for a name that no archiver reads as anything but a name: no wildcard
// or list characters (* ? [ ] { } \ !), not starting with "-" (an option) or
// "@" (a list file). Archive names from an area that are not plain reach the
// unpacker through a link under a plain name, and the ".inf" name made from
// such a base name is not asked for at all.
bool IsPlainArgument(const char* text);

// Around an archiver run: the text screen blanked with the cursor at the top
// left, and afterwards the cursor hidden again (the console's shape).
void ClearScreenForArchiver();
void RestoreCursorAfterArchiver();

// Blanks the text screen and puts the cursor at the top left, runs the program
// and waits for it (watch as RunCommand takes it), then hides the cursor again
// (the console's shape). Returns the program's exit status, -1 when it could
// not be started or did not end by itself; report tells how it went (the
// caller logs it, see core/command_log.h).
int RunArchiver(const ArchiverArguments& arguments, CommandReport* report,
                CommandWatch watch = nullptr);
