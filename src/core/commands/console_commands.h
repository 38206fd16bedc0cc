// The console commands SCAN, BUILD and COMPILE as the command line and the
// graphical editor's Run menu run them, and the temporary directory they share.
#pragma once

enum class ConsoleCommand { Scan, Build, Compile };

// The command's word: "SCAN", "BUILD" or "COMPILE".
const char* CommandWord(ConsoleCommand command);

// Makes and empties TempPath when it is safe to, and remembers it; again after a
// COMPILE or an editor's save has loaded another configuration.
void PrepareTempDirectory();
// Removes the directory made by PrepareTempDirectory when it is empty.
void RemoveTempDirectory();
// Runs one command between ConsoleOpen and ConsoleClose; false when it failed
// at its job (it has said why on the console and in the log).
bool RunConsoleCommand(ConsoleCommand command);
