// Running other programs and waiting for them: the archivers of the Unpack and
// Pack lines (no shell; the words are the arguments) and the editor's DOS shell.
// This layer prints nothing: a run's report goes back to the caller.
#pragma once
#include <sys/types.h>

#include <cstdint>

constexpr int kCommandReportLines = 5;     // last output lines kept after a failure
constexpr int kCommandOutputBytes = 4096;  // bytes of the child's output looked at for them
constexpr int kCommandTextSize = 4096;     // program name and status texts
// "y" lines a child gets on its standard input before the end of input: more
// questions than any archiver asks, and a program that reads to the end ends.
constexpr int kCommandAnswerLines = 4096;

enum class CommandEnd {
  NotStarted,  // the program could not be started
  Exited,      // it ended by itself
  TimedOut,    // it outlived the time limit and was ended with its process group
  Stopped,     // the caller had it ended (Esc answered Y)
  Lost,        // the wait for it failed
};

// What a run leaves for its caller to report. Every text is CP866.
struct CommandReport {
  bool failed = false;  // not started, lost, ended early, or a status other than 0
  CommandEnd end = CommandEnd::NotStarted;
  bool signaled = false;  // it ended by a signal (of its own or sent to it)
  char program[kCommandTextSize];  // the program as it was named (the shell for the shell form)
  char status[kCommandTextSize];   // "3", "137 (signal 9)", "127 (not started: reason)"
  int lineCount = 0;               // after a failure: the last non-empty output lines, oldest first
  char lines[kCommandReportLines][kCommandOutputBytes + 1];
};

// Seconds an archiver may run before it is ended with its process group:
// KESTRAN_PROGRAM_TIME_LIMIT when it is set to a positive number, else 600.
int CommandTimeLimitSeconds();

struct ChildStart;

// One child started and not yet waited for. It runs without a controlling
// terminal in a process group of its own, dies with this program (also when
// this program is killed) and may use at most the time limit of CPU time; its standard input gets
// kCommandAnswerLines "y" lines, then the end of input; its output is kept.
struct ChildRun {
  ChildRun() = default;
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;
  ~ChildRun();  // waits for a spawn still out and frees its state
  pid_t pid = -1;
  int exitWatch = -1;    // readable once the child has ended (-1: the host gives none)
  int input = -1;        // the "y" feed
  int output = -1;
  ChildStart* start = nullptr;  // what the child needs after fork, kept for the next start
  int startFailure = -1;        // where the child says why its program did not start
  int answersLeft = 0;   // bytes of the feed still to write
  int64_t deadline = 0;  // monotonic milliseconds
  bool running = false;
  int exitStatus = -1;   // once ended by itself: its status, 128 + the signal for a signal
  char tail[kCommandOutputBytes];  // the end of its output, as the host wrote it
  int tailLength = 0;
};

// Starts argv[0] with the arguments argv[1] ... up to the null entry, without a
// shell, in directory (null: the current directory), from the main thread
// (the child's death signal comes when the thread that started it ends). The texts are CP866. A
// program named without "/" is looked up in the absolute directories of PATH.
// False when it could not be started; report then says why.
bool StartChild(const char* const* argv, const char* directory, ChildRun* run,
                CommandReport* report);
// Feeds the child and keeps its output without waiting. When it has ended, or
// has outlived its time limit (it is then ended), running becomes false and
// report is filled. Whatever is left of its process group is ended with it.
void ServeChild(ChildRun* run, CommandReport* report);
// Ends the running child and its process group at once (CommandEnd::Stopped).
void StopChild(ChildRun* run, CommandReport* report);
// Waits up to timeoutMs until one of the running children has output to keep,
// room for its feed, has ended or has reached its time limit.
void WaitForChildren(ChildRun* const* runs, int count, int timeoutMs);

// Asked about every 20 ms while RunCommand waits; true ends the child at once.
using CommandWatch = bool (*)();

// Runs the program in the current directory and waits until it has ended, has
// outlived its time limit, or watch asks for its end. Returns its exit status,
// or -1 when it could not be started or did not end by itself.
int RunCommand(const char* const* argv, CommandReport* report, CommandWatch watch = nullptr);

// Runs a command line through $SHELL -c (/bin/sh when SHELL is not set), attached
// to the program's own terminal, and waits for it; an empty line runs the shell
// interactively. Returns the exit status, or -1
// when the shell could not be started; report as for RunCommand, without output
// lines (the output went to the terminal).
int RunShellCommand(const char* commandLine, CommandReport* report);
