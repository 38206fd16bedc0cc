// Generated area trees and configurations shared by the SCAN and BUILD
// benchmarks: one area of 100,000 files, the same with a files.bbs in each of
// its directories (100,000 entries in all), and 100 areas of 1,000 files.
#pragma once
#include <initializer_list>
#include <string>

#include "config/config.h"

extern const char* const kBenchRoot;

// Makes the trees once (kept between runs under kBenchRoot).
void PrepareBenchTrees();
ConfigLine BenchLine(std::initializer_list<const char*> words);
// A run in root/<tree> with the given areas (prefix, numbered when more than
// one), an "ELSE" fixed-text rule (after firstRule with "%1S" when given), no
// unpacker and a log file.
void ConfigureBench(const char* tree, int areas, const char* prefix, const char* firstRule = nullptr);
// The same in a tree of one's own under kBenchRoot, made with MakeBenchTreeOnce.
void ConfigureBenchRun(const char* tree, int areas, const char* prefix, const char* firstRule = nullptr);
// Makes directory with that many generated files, spread over subdirectories
// (0: all in it), unless it exists already.
void MakeBenchTreeOnce(const std::string& directory, int files, int subdirectories);
// Peak resident memory of the process so far, in MiB.
double PeakMiB();
// Seconds of wall time one run of the shell command takes.
double TimeCommand(const std::string& command);
