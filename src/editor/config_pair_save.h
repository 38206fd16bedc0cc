// kestran2.cfg and kestran2.dat written as one: both or neither. Each goes to a
// temporary file beside it, on the disk before it takes the old file's place;
// the first save of a run keeps each old file as file + ".bak".
#pragma once
#include <string>
#include <vector>

// A file's whole content; false (error the reason) when it exists but cannot
// be read. A missing file is read as present = false. actual gets the name as
// it is spelled on disk (a KESTRAN2.CFG is found for kestran2.cfg).
bool ReadWholeFile(const char* path, std::string& bytes, bool& present, int& error, std::string& actual);

// Writes text to textFile and binary to binaryFile. 0 when both are in place;
// -1 with notice naming the file and the reason, both files then as they were.
int SavePair(const char* textFile, const std::string& text, bool textPresent, const std::string& oldText,
             const char* binaryFile, const std::vector<uint8_t>& binary, std::string& notice);

// The next save counts as the first of the run again (for tests).
void ForgetPairBackups();
