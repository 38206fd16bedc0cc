// Running other programs and waiting for them: the archivers of the Unpack and
// Pack lines (no shell; the words are the arguments) and the editor's DOS shell.
#pragma once

constexpr int kCommandReportLines = 5;     // last output lines kept after a failure
constexpr int kCommandOutputBytes = 4096;  // bytes of the child's output looked at for them
constexpr int kCommandTextSize = 4096;     // program name and status texts

// What a run leaves for its caller to report. Every text is CP866.
struct CommandReport {
  bool failed = false;  // not started, lost, or ended with a status other than 0
  char program[kCommandTextSize];  // the program as it was named (the shell for the shell form)
  char status[kCommandTextSize];   // "3", "137 (signal 9)", "127 (not started: reason)"
  int lineCount = 0;               // the last non-empty output lines, oldest first
  char lines[kCommandReportLines][kCommandOutputBytes + 1];
};

// Runs argv[0] with the arguments argv[1] ... up to the null entry, without a
// shell. The texts are CP866. A program named without "/" is looked up in the
// absolute directories of PATH. The child runs in the current directory without
// a controlling terminal; its standard input answers "y" to every question and
// its output is captured. Returns when the child has ended: its exit status, or
// -1 when it could not be started. report says whether it failed, how, and the
// last lines of its output.
int RunCommand(const char* const* argv, CommandReport* report);

// Runs a command line through $SHELL -c (/bin/sh when SHELL is not set), attached
// to the program's own terminal, and waits for it. Returns the exit status, or -1
// when the shell could not be started; report as for RunCommand, without output
// lines (the output went to the terminal).
int RunShellCommand(const char* commandLine, CommandReport* report);
