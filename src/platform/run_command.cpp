// Child processes for the archivers and the DOS shell. An archiver gets the
// words of its line as arguments (never a shell), a standard input that says
// "y" to its questions, no terminal and a process group of its own, so that a
// hung one can be ended whole; its output is kept so that a failure can be
// reported with the program's last words.
#include "platform/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/codepage.h"
#include "platform/end_signals.h"
#include "platform/files.h"
#include "platform/host.h"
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
  report->signaled = false;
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

// What a child needs after fork, copied before it: after fork in a process
// with threads the child may only make system calls until it runs its program.
struct ChildStart {
  int input = -1;   // the child's ends of its pipes, closed in the parent once it has them
  int output = -1;
  int failure = -1;  // the child writes its errno here when it cannot run its program
  pid_t parent = -1;
  long cpuSeconds = 0;
  bool inDirectory = false;
  char directory[kMaxHostPath];
  char program[kMaxHostPath];
  char storage[kArgumentStorage];
  char* argv[kMaxArguments + 1];
};

namespace {

[[noreturn]] void FailInChild(int failure, int error) {
  ssize_t ignored = write(failure, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// Every descriptor from 3 on closes when the program starts; the failure pipe
// stays open until then.
void CloseOnExecFromThree() {
  if (syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) == 0) return;
  long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (limit > 0 && limit < 65536 ? limit : 65536); fd++) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// In the child: it dies with this program (the death signal is set first, then
// the parent checked, so a parent that died in between is noticed), and its
// CPU time is bounded by the time limit whatever happens to the parent. Then
// the pipe ends as the standard descriptors and nothing else open, the
// directory, a session of its own (so no terminal, and a process group of its
// own), default signal handling, the program.
[[noreturn]] void RunInChild(const ChildStart* start) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != start->parent) _exit(127);
  struct rlimit cpu = {static_cast<rlim_t>(start->cpuSeconds), static_cast<rlim_t>(start->cpuSeconds + 5)};
  setrlimit(RLIMIT_CPU, &cpu);
  setsid();
  if (dup2(start->input, 0) < 0 || dup2(start->output, 1) < 0 || dup2(start->output, 2) < 0) {
    FailInChild(start->failure, errno);
  }
  CloseOnExecFromThree();
  if (start->inDirectory && chdir(start->directory) != 0) FailInChild(start->failure, errno);
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; sig++) sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(start->program, start->argv, environ);
  FailInChild(start->failure, errno);
}

// The errno a child sent because it could not run its program, 0 when it ran.
// The pipe's write end closed at the program's start or the child's end.
int StartFailure(ChildRun* run) {
  if (run->startFailure < 0) return 0;
  int error = 0;
  ssize_t got;
  do got = read(run->startFailure, &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(run->startFailure);
  run->startFailure = -1;
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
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
  int failure = StartFailure(run);
  if (failure != 0) {
    NotStarted(report, strerror(failure));
    run->exitStatus = 127;
    return -1;
  }
  report->end = end;
  report->signaled = WIFSIGNALED(status);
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
  delete start;
  if (startFailure >= 0) close(startFailure);
}

int CommandTimeLimitSeconds() {
  long seconds = EnvironmentNumber("KESTRAN_PROGRAM_TIME_LIMIT", 1, kDefaultTimeLimitSeconds);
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
  if (run->start == nullptr) run->start = new (std::nothrow) ChildStart;
  ChildStart* start = run->start;
  if (start == nullptr) {
    NotStarted(report, "no memory left");
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    return false;
  }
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
  start->parent = getpid();
  start->cpuSeconds = CommandTimeLimitSeconds();
  int failure[2];
  if (MakePipe(failure) != 0) {
    NotStarted(report, strerror(errno));
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    return false;
  }
  start->failure = failure[1];
  // A child that stops reading its "y" lines must not end this program.
  IgnorePipeSignal();
  // fork does not wait for the program to start (as a spawn through vfork
  // does), so children still start side by side.
  pid_t pid = fork();
  if (pid == 0) RunInChild(start);
  int forkError = errno;
  for (int fd : {input[0], output[1], failure[1]}) close(fd);
  if (pid < 0) {
    RestorePipeSignal();
    close(failure[0]);
    close(input[1]);
    close(output[0]);
    NotStarted(report, strerror(forkError));
    return false;
  }
  run->pid = pid;
  run->startFailure = failure[0];
  EndGroupOnEndSignal(pid);  // a run ended by a signal leaves no unpacker behind
  run->exitWatch = WatchExit(pid);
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
  Feed(run);
  DrainOutput(run);
  if (HasEnded(run->pid)) {
    Finish(run, CommandEnd::Exited, report);
  } else if (NowMilliseconds() >= run->deadline) {
    Finish(run, CommandEnd::TimedOut, report);
  }
}

void StopChild(ChildRun* run, CommandReport* report) {
  if (run->running) Finish(run, CommandEnd::Stopped, report);
}

void WaitForChildren(ChildRun* const* runs, int count, int timeoutMs) {
  constexpr int kMaxWatched = 3 * 64;
  pollfd fds[kMaxWatched];
  int watched = 0;
  bool blind = false;  // a child whose end cannot be watched: wake up soon
  int64_t now = NowMilliseconds();
  for (int i = 0; i < count && watched + 3 <= kMaxWatched; i++) {
    const ChildRun* run = runs[i];
    if (!run->running) continue;
    if (run->exitWatch >= 0) fds[watched++] = {run->exitWatch, POLLIN, 0};
    else blind = true;
    if (run->output >= 0) fds[watched++] = {run->output, POLLIN, 0};
    if (run->input >= 0) fds[watched++] = {run->input, POLLOUT, 0};
    int64_t left = run->deadline - now;
    if (left < timeoutMs) timeoutMs = left < 0 ? 0 : static_cast<int>(left);
  }
  if (blind && timeoutMs > kPollMilliseconds) timeoutMs = kPollMilliseconds;
  if (watched == 0 && !blind) return;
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
