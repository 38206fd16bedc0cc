/*
 * Reserves these shared buffers once for the whole program; static storage starts zeroed, so each
 * is empty text until written.
 */
#include "scan/scan_state.h"

char directoryPath[kPathBufferSize];
char fileMask[kPathBufferSize];
char baseName[kPathBufferSize];
char extensionBuffer[kPathBufferSize];
char shortStem[kPathBufferSize];
char currentLongName[kPathBufferSize];
char descriptionBuffer[kDescriptionBufferSize];
char workBuffer[kDescriptionBufferSize];
char volumeSuffix[kVolumeSuffixSize];
