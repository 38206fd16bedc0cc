// Ending on SIGTERM, SIGINT and SIGHUP, in every mode: the files being written are
// removed (the old files they were to replace stay as they were), the programs
// started are ended with their process groups, the work handed in runs (the
// terminal is given back, the log says why), and the process then ends by the
// same signal, as its parent expects.
#pragma once
#include <sys/types.h>

// Installs the handlers once; a signal ignored at start (nohup) stays ignored.
void InstallEndSignals();
// The same clean-up for a run that must end at once for another reason (no
// memory left): the works get signal number 0.
void CleanUpBeforeEnd();

// Holds SIGTERM, SIGINT and SIGHUP back on this thread while files that belong
// together change names (the database and the file beside it); one that came
// meanwhile ends the process at ReleaseEndSignals.
void HoldEndSignals();
void ReleaseEndSignals();

// A file being written, by its host path (a relative one is taken from the current
// directory now): removed when the process ends by a signal before it is
// forgotten. Room for a few at a time; one beyond them is not removed.
void RemoveOnEndSignal(const char* hostPath);
void ForgetOnEndSignal(const char* hostPath);

// A directory of work files, by its absolute host path: emptied and removed
// when the process ends by a signal before it is forgotten (an unpacker's
// directory). Room for 32; one beyond them is left.
void EmptyDirectoryOnEndSignal(const char* absolutePath);
void ForgetDirectoryOnEndSignal(const char* absolutePath);

// A child's process group, ended with the process until it is forgotten.
void EndGroupOnEndSignal(pid_t group);
void ForgetGroupOnEndSignal(pid_t group);

// Work for the handler before the process ends; it may only use what is safe in a
// signal handler (write, tcsetattr). Room for a few; a work added twice runs once.
void AddEndSignalWork(void (*work)(int signalNumber));
