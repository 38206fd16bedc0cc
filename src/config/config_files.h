// Loading and saving the configuration: text kestran2.cfg, binary kestran2.dat.
#pragma once

void ResetConfig();
// Post-processing after every load: tosser import, area database heads.
void FinishConfig();
int ParseTextConfig(const char* path);   // -1 when the file cannot be opened
int ReadBinaryConfig(const char* path);  // -1 when missing, wrong signature or damaged
int WriteBinaryConfig(const char* path); // -1 when it cannot be written
