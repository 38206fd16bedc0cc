// Unpackers side by side. While SCAN walks the files of a directory, the
// unpackers of the new archives ahead of it already run, each in its own
// subdirectory of TempPath; the walk takes each result when it reaches the
// file, so messages, log lines, questions and records keep the listing order
// and come out as with one unpacker at a time.
#pragma once
#include <cstdint>

#include "platform/run_command.h"
#include "scan/archiver_command.h"

// Unpackers at once: KESTRAN_UNPACKERS (1 ... 32) when set, else the number
// of processors this process may run on (at most 32).
int UnpackerLimit();

// The walk lists the files of directory (ending in "/") with the long-name
// search handle; the end stops every unpacker still running and removes their
// directories.
void BeginUnpackAhead(const int32_t* searchHandle, const char* directory);
void EndUnpackAhead();
// The walk has reached entry number ordinal of the listing (0 is the first):
// what ran ahead for earlier entries and was not taken is dropped, and free
// places get the unpackers of the new archives further on.
void UnpackAheadReached(int ordinal);
// Feeds and drains the unpackers running ahead while the walk waits elsewhere
// (a typed description).
void ServeUnpackers();

// The unpacker of arguments for the file being described: the run made ahead
// with the same arguments, else one started now; waits until it has ended.
// watch is asked about every 20 ms; true stops every running unpacker. Its
// files lie in *directory afterwards (null: the current directory).
// archive is the area path the arguments name for "%ARCHIVE" (the unpacker
// gets a link to it under a plain name instead), line the Unpack line's index.
void UnpackForCurrentFile(const ArchiverArguments& arguments, const char* archive, int line,
                          CommandReport* report, CommandWatch watch, const char** directory);
// The file is done: its unpacker's directory is emptied for another.
void ReleaseCurrentUnpack();
// True for the name of an unpacker's directory inside TempPath.
bool IsUnpackDirectoryName(const char* name);
