// The program's entry after main.
#pragma once

// Start-up, temporary directory, the command; returns the exit code.
int KestranMain(int argc, char** argv);
