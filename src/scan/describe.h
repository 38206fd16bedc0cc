// Descriptions of new files: unpacked description files, tags, text paragraphs,
// fixed texts, else typed by the user.
#pragma once
#include "platform/files.h"

constexpr int kDescriptionBufferSize = 10000;

// A new file to describe, as the walk found it, and the description made for it.
struct DescribedFile {
  char directory[kMaxHostPath];  // ends with "/"; a relative one is taken from startDir
  char longName[kMaxHostPath];
  char baseName[kMaxHostPath];   // the long name without its extension
  char extension[kMaxHostPath];  // from the last "." on, with the dot; "" when none
  char shortStem[kMaxHostPath];  // the alias up to its "."
  char description[kDescriptionBufferSize];  // what DescribeFile made
  char work[kDescriptionBufferSize];         // what a rule read, before its format
  // The unpacker did not do its job (it did not start, was killed, ran out of
  // time or of room): the file gets no description this run and is not stored,
  // so that the next SCAN tries it again.
  bool unpackFailed;
};

// The absolute path of name in directory (taken from the start directory when
// it is relative). 0, or -1 (out empty) when it does not fit in size bytes.
int MakeAreaFilePath(const char* directory, const char* name, char* out, int size);
// Fills file->description for the file it names, or sets file->unpackFailed
// (one log line names the file and the reason).
void DescribeFile(DescribedFile* file);
// Leaves the first paragraph of the text file at path in out (kDescriptionBufferSize bytes).
void ReadTextDescription(const char* path, char* out);
// Asks the user to type a description on the console (empty without a keyboard).
void TypeDescription(char* output, int capacity);
