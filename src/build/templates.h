// The five template expanders of a file list. Each call collects its whole
// output in memory and writes it with one write to listHandle (the file lines
// of an area in writes of about 64 KiB, all written when the call returns). Macros start with "%"; field macros read "%NAME&ff&ww".
#pragma once
#include <cstdint>
#include <string>

struct AreaRecord;
struct FileRecord;
struct DateRecord;
struct TimeRecord;

extern int listHandle;   // the list file being written
// 0, or the reason (LastFileError) of the first write to listHandle that
// failed; whoever sets listHandle clears it. Output after a failure is dropped.
extern int listWriteError;
extern int currentArea;  // index into areaItems of the area being written

void ExpandListHeader(const char* templateText);
void ExpandAreaHeader(const char* templateText);
void ExpandFileLines(const char* templateText);
void ExpandAreaFooter(const char* templateText);
void ExpandListFooter(const char* templateText);

// The expansions behind the expanders, without file output, for tests and BUILD.
std::string ExpandListHeaderText(const char* templateText, const DateRecord& date,
                                 const TimeRecord& time);
std::string ExpandAreaHeaderText(const char* templateText, const AreaRecord& area,
                                 uint32_t areaNumber);
std::string ExpandFileLineText(const char* templateText, const FileRecord& file,
                               uint32_t fileNumber);
std::string ExpandAreaFooterText(const char* templateText);
// Expands the list footer over the areas of areaItems whose listed byte is 1.
std::string ExpandListFooterText(const char* templateText);
