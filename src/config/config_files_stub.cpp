// Placeholder until the real operation lands; its owner deletes this file.
#include "config/config.h"
#include "config/config_files.h"
ConfigRecord Config;
void ResetConfig() {}
void FinishConfig() {}
int ParseTextConfig(const char*) { return -1; }
int ReadBinaryConfig(const char*) { return -1; }
int WriteBinaryConfig(const char*) { return -1; }
