// Running other programs and waiting for them: the archivers of the Unpack and
// Pack lines (no shell; the words are the arguments) and the editor's DOS shell.
#pragma once

// Runs argv[0] with the arguments argv[1] ... up to the null entry, without a
// shell. The texts are CP866. A program named without "/" is looked up in the
// absolute directories of PATH. The child runs in the current directory without
// a controlling terminal; its standard input answers "y" to every question and
// its output is captured. Returns when the child has ended: its exit status, or
// -1 when it could not be started. A failure leaves one log line with the
// program and the status, then the last lines of its output.
int RunCommand(const char* const* argv);

// Runs a command line through $SHELL -c (/bin/sh when SHELL is not set), attached
// to the program's own terminal, and waits for it. Returns the exit status, or -1
// when the shell could not be started; a failure leaves one log line.
int RunShellCommand(const char* commandLine);
