// The 80-column console with its log: every ConsoleWrite is one log line and
// goes to the 100-row console buffer shown on the text screen or the VESA screen.
#pragma once
#include <cstdint>

constexpr int kConsoleRows = 100;
extern uint8_t consoleBuffer[kConsoleRows * 160];
extern int consoleRow;
extern int consoleColumn;
extern int logHandle;
extern int consoleOriginX, consoleOriginY;
extern int abortRequested;

void ConsoleWrite(const char* text, uint8_t attribute);
void ConsoleOpen();
void ConsoleClose();
void AskAbort(const char* prompt);
