// The work buffers SCAN and description extraction share for the current file.
#pragma once

constexpr int kPathBufferSize = 1000;
constexpr int kDescriptionBufferSize = 10000;
constexpr int kVolumeSuffixSize = 100;

extern char directoryPath[kPathBufferSize];  // ends with "/"
extern char fileMask[kPathBufferSize];
extern char baseName[kPathBufferSize];       // long name without its extension
extern char extensionBuffer[kPathBufferSize];  // from the last "." on, with the dot; "" when none
extern char shortStem[kPathBufferSize];
extern char currentLongName[kPathBufferSize];  // long name of the file being described
extern char descriptionBuffer[kDescriptionBufferSize];
extern char workBuffer[kDescriptionBufferSize];
extern char volumeSuffix[kVolumeSuffixSize];
