// Process start: start-up screen, configuration, log, language table, dispatch.
#pragma once

constexpr int kStartDirSize = 300;
extern char startDir[kStartDirSize];
extern int guiActive;

void StartUp();
void PrintUsage();
int KestranMain(int argc, char** argv);
