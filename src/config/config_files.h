// Loading and saving the configuration: text kestran2.cfg, binary kestran2.dat.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Empties Config (visualMode stays); an empty configuration is not refused.
void ResetConfig();
// Post-processing after every load: tosser import, the console told its Visual
// mode and font. The caller of a load attaches the area database heads.
void FinishConfig();
// The areas an import of a tosser area file would bring, for a Tosser line that
// a capacity cut off: they are areas left out.
int CountTosserAreas(const char* areaFile);
int ParseTextConfig(const char* path);   // -1 when the file cannot be opened
// The same load from the bytes of a text configuration; path names it in the notices.
void ParseTextConfigText(const std::string& bytes, const char* path);
int ReadBinaryConfig(const char* path);  // -1 when missing, wrong signature or damaged
// -1 when Config cannot be stored (see OverlongConfigKey) or the file cannot
// be written or put in place; the old file is then left as it was, and error
// (when given) gets the reason (LastFileError, 0 for content that cannot be stored).
int WriteBinaryConfig(const char* path, int* error = nullptr);
// The key of the first text too long for its field in kestran2.dat (255 bytes,
// 65535 for template and comment formats), or of a list beyond its capacity;
// null when everything can be stored.
const char* OverlongConfigKey();
// The bytes kestran2.dat gets for Config; null, or the key OverlongConfigKey
// names (bytes then empty).
const char* BinaryConfigBytes(std::vector<uint8_t>& bytes);
// Writes the notices of the loads since the last call (ignored lines and words,
// damaged tosser records) through ConsoleWrite, one log line each. Loads keep
// them back because start-up loads before the log is open; console runs call
// this once the console is open, and COMPILE after reading kestran2.cfg.
void FlushConfigNotices();
// The same, leaving out the lines the last FlushConfigNotices wrote: COMPILE
// reads the kestran2.cfg that start-up may have read already.
void FlushNewConfigNotices();
