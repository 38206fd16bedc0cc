// Generated area trees and configurations shared by the SCAN and BUILD
// benchmarks: one area of 100,000 files and 100 areas of 1,000 files.
#pragma once
#include <initializer_list>
#include <string>

#include "config/config.h"

extern const char* const kBenchRoot;

// Makes the trees once (kept between runs under kBenchRoot).
void PrepareBenchTrees();
ConfigLine BenchLine(std::initializer_list<const char*> words);
// A run in root/<tree> with the given areas (prefix, numbered when more than
// one), an "ELSE" fixed-text rule, no unpacker and a log file.
void ConfigureBench(const char* tree, int areas, const char* prefix);
// Peak resident memory of the process so far, in MiB.
double PeakMiB();
// Seconds of wall time one run of the shell command takes.
double TimeCommand(const std::string& command);
