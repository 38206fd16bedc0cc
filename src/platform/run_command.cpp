// Child processes for the archivers and the DOS shell. An archiver gets the
// words of its line as arguments (never a shell), a standard input that says
// "y" to its questions, no terminal and a process group of its own, so that a
// hung one can be ended whole; its output is kept so that a failure can be
// reported with the program's last words.
#include "platform/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "platform/codepage.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/strings.h"

extern char** environ;

namespace {

constexpr int kMaxArguments = 64;
constexpr int kArgumentStorage = 65536;
constexpr int kPollMilliseconds = 20;
constexpr int kDefaultTimeLimitSeconds = 600;

// kCommandAnswerLines lines of "y".
const char* Answers() {
  static char answers[kCommandAnswerLines * 2];
  if (answers[0] == 0) {
    for (int i = 0; i < kCommandAnswerLines; i++) {
      answers[2 * i] = 'y';
      answers[2 * i + 1] = '\n';
    }
  }
  return answers;
}

int64_t NowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void KeepOutput(ChildRun* run, const char* data, int count) {
  if (count >= kCommandOutputBytes) {
    memcpy(run->tail, data + count - kCommandOutputBytes, kCommandOutputBytes);
    run->tailLength = kCommandOutputBytes;
    return;
  }
  int keep = run->tailLength + count > kCommandOutputBytes ? kCommandOutputBytes - count : run->tailLength;
  memmove(run->tail, run->tail + run->tailLength - keep, keep);
  memcpy(run->tail + keep, data, count);
  run->tailLength = keep + count;
}

// Clears report for a new run of program (CP866).
void StartReport(CommandReport* report, const char* program) {
  report->failed = false;
  report->end = CommandEnd::NotStarted;
  snprintf(report->program, sizeof report->program, "%s", program ? program : "");
  report->status[0] = 0;
  report->lineCount = 0;
}

// The status (host words) into report, in CP866.
void SetStatus(CommandReport* report, const char* statusHost) {
  HostToCp866Shown(statusHost, report->status, sizeof report->status);
}

// The last kCommandReportLines non-empty lines of the output, oldest first.
void KeepLastLines(const ChildRun* run, CommandReport* report) {
  int starts[kCommandReportLines];
  int ends[kCommandReportLines];
  int found = 0;
  int end = run->tailLength;
  while (end > 0 && found < kCommandReportLines) {
    int begin = end;
    while (begin > 0 && run->tail[begin - 1] != '\n' && run->tail[begin - 1] != '\r') begin--;
    if (begin < end) {
      starts[found] = begin;
      ends[found] = end;
      found++;
    }
    end = begin > 0 ? begin - 1 : 0;
  }
  static char hostLine[kCommandOutputBytes + 1];
  report->lineCount = 0;
  for (int i = found - 1; i >= 0; i--) {
    int count = ends[i] - starts[i];
    memcpy(hostLine, run->tail + starts[i], count);
    hostLine[count] = 0;
    HostToCp866Shown(hostLine, report->lines[report->lineCount], sizeof report->lines[0]);
    report->lineCount++;
  }
}

// The status as the shell reports it: the exit code, 128 + the signal number,
// 127 for a program that did not start, with the reason in brackets.
void DescribeStatus(int status, char* out, int size) {
  if (WIFEXITED(status)) snprintf(out, size, "%d", WEXITSTATUS(status));
  else if (WIFSIGNALED(status)) snprintf(out, size, "%d (signal %d)", 128 + WTERMSIG(status), WTERMSIG(status));
  else snprintf(out, size, "%d", status);
}

void NotStarted(CommandReport* report, const char* reason) {
  char status[300];
  snprintf(status, sizeof status, "127 (not started: %s)", reason);
  report->failed = true;
  report->end = CommandEnd::NotStarted;
  SetStatus(report, status);
}

// Finds the executable: a name with "/" as it is, else the first absolute PATH
// directory that holds it (relative PATH entries would reach into the current
// directory, where unpacked files lie). 0, or an errno value.
int FindProgram(const char* name, char* out, int size) {
  struct stat info;
  if (name[0] == 0) return ENOENT;
  if (strchr(name, '/')) {
    if (snprintf(out, size, "%s", name) >= size) return ENAMETOOLONG;
    if (stat(out, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;
    return access(out, X_OK) == 0 ? 0 : errno;
  }
  const char* path = getenv("PATH");
  if (!path || !*path) path = "/usr/local/bin:/usr/bin:/bin";
  int result = ENOENT;
  while (*path) {
    const char* colon = strchr(path, ':');
    int length = colon ? static_cast<int>(colon - path) : static_cast<int>(strlen(path));
    if (length > 0 && path[0] == '/' &&
        snprintf(out, size, "%.*s/%s", length, path, name) < size && stat(out, &info) == 0 &&
        S_ISREG(info.st_mode)) {
      if (access(out, X_OK) == 0) return 0;
      result = EACCES;
    }
    path += length;
    if (*path == ':') path++;
  }
  return result;
}

// A pipe whose ends are above the standard descriptors and close on exec.
int MakePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  for (int i = 0; i < 2; i++) {
    if (ends[i] > 2) continue;
    int raised = fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
    close(ends[i]);
    ends[i] = raised;
  }
  if (ends[0] < 0 || ends[1] < 0) {
    if (ends[0] >= 0) close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return -1;
  }
  return 0;
}

void CloseEnd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Converts the CP866 arguments into host texts in storage; the count, or -1.
int HostArguments(const char* const* argv, char* storage, char** hostArgv) {
  int used = 0;
  int count = 0;
  for (; argv[count]; count++) {
    if (count == kMaxArguments) return -1;
    int length = Cp866ToHost(argv[count], storage + used, kArgumentStorage - used);
    if (length < 0) return -1;
    hostArgv[count] = storage + used;
    used += length + 1;
  }
  hostArgv[count] = nullptr;
  return count;
}

}  // namespace

// A child being started: posix_spawn waits until the child has become its
// program, which on a busy host takes long, so it runs on a thread of its own
// and the caller goes on (children start side by side). Everything the spawn
// reads is the start's own, so the next start cannot change it meanwhile.
struct ChildStart {
  std::thread thread;
  std::atomic<bool> done{false};
  pid_t pid = -1;
  int error = 0;
  int input = -1;   // the child's ends of its pipes, closed once it has them
  int output = -1;
  bool inDirectory = false;
  char directory[kMaxHostPath];
  char program[kMaxHostPath];
  char storage[kArgumentStorage];
  char* argv[kMaxArguments + 1];
};

namespace {

// The pipe ends as the standard descriptors and nothing else open, the
// directory, a session of its own (so no terminal, and a process group of its
// own), default signal handling, then the program.
void Spawn(ChildStart* start) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, start->input, 0);
  posix_spawn_file_actions_adddup2(&actions, start->output, 1);
  posix_spawn_file_actions_adddup2(&actions, start->output, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (start->inDirectory) posix_spawn_file_actions_addchdir_np(&actions, start->directory);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  start->error = posix_spawn(&start->pid, start->program, &actions, &attributes, start->argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(start->input);
  close(start->output);
  start->input = start->output = -1;
  start->done.store(true, std::memory_order_release);
}

// A descriptor that becomes readable when the process ends, or -1.
int WatchExit(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

void DrainOutput(ChildRun* run) {
  char chunk[4096];
  while (run->output >= 0) {
    ssize_t n = read(run->output, chunk, sizeof chunk);
    if (n > 0) {
      KeepOutput(run, chunk, static_cast<int>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) CloseEnd(&run->output);
    break;
  }
}

void Feed(ChildRun* run) {
  if (run->input < 0) return;
  const char* answers = Answers();
  constexpr int kAnswerBytes = kCommandAnswerLines * 2;
  while (run->answersLeft > 0) {
    ssize_t n = write(run->input, answers + (kAnswerBytes - run->answersLeft),
                      static_cast<size_t>(run->answersLeft));
    if (n > 0) {
      run->answersLeft -= static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    break;  // the child closed its input
  }
  CloseEnd(&run->input);  // all answers given: the end of input
}

// SIGPIPE is ignored while children are fed, so a child that stops reading its
// "y" lines cannot end this program; counted for children that overlap.
int childrenFed = 0;
struct sigaction previousPipeAction;

void IgnorePipeSignal() {
  if (childrenFed++ > 0) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previousPipeAction);
}

void RestorePipeSignal() {
  if (childrenFed == 0 || --childrenFed > 0) return;
  sigaction(SIGPIPE, &previousPipeAction, nullptr);
}

// The child's whole process group gets SIGKILL. Called while the child is
// not yet reaped, so the group's number cannot belong to anyone else.
void KillGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

// Reaps the ended child, ends what is left of its group, keeps its last output.
// Returns the exit status (128 + the signal), or -1 when the wait failed.
int Finish(ChildRun* run, CommandEnd end, CommandReport* report) {
  KillGroup(run->pid);
  ForgetGroupOnEndSignal(run->pid);  // before the reaping frees the number
  int status = 0;
  pid_t done;
  do done = waitpid(run->pid, &status, 0);
  while (done < 0 && errno == EINTR);
  DrainOutput(run);  // what it wrote just before it ended; never waits
  CloseEnd(&run->output);
  CloseEnd(&run->input);
  CloseEnd(&run->exitWatch);
  run->running = false;
  RestorePipeSignal();
  char text[300];
  if (done != run->pid) {
    report->failed = true;
    report->end = CommandEnd::Lost;
    SetStatus(report, "? (lost while waiting for it)");
    KeepLastLines(run, report);
    return -1;
  }
  report->end = end;
  report->failed = end != CommandEnd::Exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  char described[64];
  DescribeStatus(status, described, sizeof described);
  if (end == CommandEnd::TimedOut) {
    snprintf(text, sizeof text, "%s (still running after %d s: ended with its process group)", described,
             CommandTimeLimitSeconds());
  } else if (end == CommandEnd::Stopped) {
    snprintf(text, sizeof text, "%s (ended when the run was stopped)", described);
  } else {
    snprintf(text, sizeof text, "%s", described);
  }
  SetStatus(report, text);
  if (report->failed) KeepLastLines(run, report);
  run->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run->exitStatus;
}

// The spawn has come back (waits for it when wait): the child is watched from
// now on, or, when it could not start, the run ends with that report. False
// while it has not come back.
bool CompleteStart(ChildRun* run, CommandReport* report, bool wait) {
  ChildStart* start = run->start;
  if (!run->starting) return true;
  if (!wait && !start->done.load(std::memory_order_acquire)) return false;
  start->thread.join();
  run->starting = false;
  if (start->error != 0) {
    CloseEnd(&run->output);
    CloseEnd(&run->input);
    run->running = false;
    RestorePipeSignal();
    NotStarted(report, strerror(start->error));
    return true;
  }
  run->pid = start->pid;
  EndGroupOnEndSignal(run->pid);  // a run ended by a signal leaves no unpacker behind
  run->exitWatch = WatchExit(run->pid);
  return true;
}

bool HasEnded(pid_t pid) {
  siginfo_t info;
  info.si_pid = 0;
  int result;
  do result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  while (result < 0 && errno == EINTR);
  return result < 0 || info.si_pid == pid;
}

}  // namespace

ChildRun::~ChildRun() {
  if (start == nullptr) return;
  if (starting) start->thread.join();
  delete start;
}

int CommandTimeLimitSeconds() {
  const char* value = getenv("KESTRAN_PROGRAM_TIME_LIMIT");
  if (!value || !*value) return kDefaultTimeLimitSeconds;
  char* end = nullptr;
  long seconds = strtol(value, &end, 10);
  if (*end != 0 || seconds <= 0) return kDefaultTimeLimitSeconds;
  return seconds > 86400 ? 86400 : static_cast<int>(seconds);
}

bool StartChild(const char* const* argv, const char* directory, ChildRun* run,
                CommandReport* report) {
  static char storage[kArgumentStorage];
  static char* hostArgv[kMaxArguments + 1];
  static char program[kMaxHostPath];
  static char hostDirectory[kMaxHostPath];
  run->running = false;
  run->pid = -1;
  run->exitStatus = -1;
  run->tailLength = 0;
  StartReport(report, argv ? argv[0] : nullptr);
  if (!argv || !argv[0]) {
    NotStarted(report, "no program");
    return false;
  }
  if (HostArguments(argv, storage, hostArgv) < 0) {
    NotStarted(report, "an argument cannot be written in this system's encoding");
    return false;
  }
  if (directory != nullptr && Cp866ToHost(directory, hostDirectory, kMaxHostPath) < 0) {
    NotStarted(report, "the directory cannot be written in this system's encoding");
    return false;
  }
  int error = FindProgram(hostArgv[0], program, sizeof program);
  if (error != 0) {
    NotStarted(report, strerror(error));
    return false;
  }
  int input[2], output[2];
  if (MakePipe(input) != 0) {
    NotStarted(report, strerror(errno));
    return false;
  }
  if (MakePipe(output) != 0) {
    NotStarted(report, strerror(errno));
    close(input[0]);
    close(input[1]);
    return false;
  }
  if (run->start == nullptr) run->start = new ChildStart;
  ChildStart* start = run->start;
  StringCopy(start->program, program);
  start->inDirectory = directory != nullptr;
  if (directory != nullptr) StringCopy(start->directory, hostDirectory);
  int used = 0;
  int count = 0;
  for (; hostArgv[count]; count++) {
    int length = StringLength(hostArgv[count]);
    CopyMemory8(start->storage + used, hostArgv[count], length + 1);
    start->argv[count] = start->storage + used;
    used += length + 1;
  }
  start->argv[count] = nullptr;
  start->input = input[0];
  start->output = output[1];
  start->pid = -1;
  start->error = 0;
  start->done.store(false, std::memory_order_relaxed);
  // A child that stops reading its "y" lines must not end this program.
  IgnorePipeSignal();
  start->thread = std::thread(Spawn, start);
  run->starting = true;
  run->input = input[1];
  run->output = output[0];
  fcntl(run->input, F_SETFL, fcntl(run->input, F_GETFL) | O_NONBLOCK);
  fcntl(run->output, F_SETFL, fcntl(run->output, F_GETFL) | O_NONBLOCK);
  run->answersLeft = kCommandAnswerLines * 2;
  run->deadline = NowMilliseconds() + static_cast<int64_t>(CommandTimeLimitSeconds()) * 1000;
  run->running = true;
  report->end = CommandEnd::Exited;
  Feed(run);  // the pipe holds the answers until the child reads them
  return true;
}

void ServeChild(ChildRun* run, CommandReport* report) {
  if (!run->running) return;
  if (!CompleteStart(run, report, false) || !run->running) return;
  Feed(run);
  DrainOutput(run);
  if (HasEnded(run->pid)) {
    Finish(run, CommandEnd::Exited, report);
  } else if (NowMilliseconds() >= run->deadline) {
    Finish(run, CommandEnd::TimedOut, report);
  }
}

void StopChild(ChildRun* run, CommandReport* report) {
  if (run->running) CompleteStart(run, report, true);
  if (run->running) Finish(run, CommandEnd::Stopped, report);
}

void WaitForChildren(ChildRun* const* runs, int count, int timeoutMs) {
  constexpr int kMaxWatched = 3 * 64;
  pollfd fds[kMaxWatched];
  int watched = 0;
  bool blind = false;  // a child whose end cannot be watched: wake up soon
  bool starting = false;  // a spawn not yet back: look again in a moment
  int64_t now = NowMilliseconds();
  for (int i = 0; i < count && watched + 3 <= kMaxWatched; i++) {
    const ChildRun* run = runs[i];
    if (!run->running) continue;
    if (run->starting) starting = true;
    else if (run->exitWatch >= 0) fds[watched++] = {run->exitWatch, POLLIN, 0};
    else blind = true;
    if (run->output >= 0) fds[watched++] = {run->output, POLLIN, 0};
    if (run->input >= 0) fds[watched++] = {run->input, POLLOUT, 0};
    int64_t left = run->deadline - now;
    if (left < timeoutMs) timeoutMs = left < 0 ? 0 : static_cast<int>(left);
  }
  if (blind && timeoutMs > kPollMilliseconds) timeoutMs = kPollMilliseconds;
  if (starting && timeoutMs > 1) timeoutMs = 1;
  if (watched == 0 && !blind && !starting) return;
  poll(fds, static_cast<nfds_t>(watched), timeoutMs);
}

int RunCommand(const char* const* argv, CommandReport* report, CommandWatch watch) {
  static ChildRun run;
  if (!StartChild(argv, nullptr, &run, report)) return -1;
  int status = -1;
  while (run.running) {
    ChildRun* runs[] = {&run};
    WaitForChildren(runs, 1, kPollMilliseconds);
    ServeChild(&run, report);
    if (run.running && watch != nullptr && watch()) StopChild(&run, report);
  }
  if (report->end == CommandEnd::Exited) status = run.exitStatus;
  return status;
}

int RunShellCommand(const char* commandLine, CommandReport* report) {
  static char line[kArgumentStorage];
  static char shellShown[kMaxHostPath];
  const char* shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  HostToCp866Shown(shell, shellShown, sizeof shellShown);
  StartReport(report, shellShown);
  if (!commandLine || Cp866ToHost(commandLine, line, sizeof line) < 0) {
    NotStarted(report, "the command line cannot be written in this system's encoding");
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    // The shell gets the terminal, not the program's own files.
    close_range(3, ~0U, 0);
    for (int sig = 1; sig < NSIG; sig++) signal(sig, SIG_DFL);
    if (*line == 0) execl(shell, shell, static_cast<char*>(nullptr));  // interactive
    else execl(shell, shell, "-c", line, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) {
    NotStarted(report, strerror(errno));
    return -1;
  }
  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    if (errno != EINTR) {
      report->failed = true;
      report->end = CommandEnd::Lost;
      SetStatus(report, "? (lost while waiting for it)");
      return -1;
    }
  }
  char status[64];
  DescribeStatus(waitStatus, status, sizeof status);
  report->end = CommandEnd::Exited;
  report->failed = !WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0;
  SetStatus(report, status);
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}
