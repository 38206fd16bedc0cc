// Child processes for the archivers and the DOS shell. An archiver gets the
// words of its line as arguments (never a shell), a standard input that says
// "y" to every question, and no terminal; its output is kept so that the caller
// can report a failure with the program's last words.
#include "platform/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr int kMaxArguments = 64;
constexpr int kArgumentStorage = 65536;
constexpr int kOutputTail = kCommandOutputBytes;
constexpr int kPollMilliseconds = 20;

// The end of the child's output, as the host wrote it.
struct OutputTail {
  char bytes[kOutputTail];
  int length = 0;
};

void KeepOutput(OutputTail* tail, const char* data, int count) {
  if (count >= kOutputTail) {
    memcpy(tail->bytes, data + count - kOutputTail, kOutputTail);
    tail->length = kOutputTail;
    return;
  }
  int keep = tail->length + count > kOutputTail ? kOutputTail - count : tail->length;
  memmove(tail->bytes, tail->bytes + tail->length - keep, keep);
  memcpy(tail->bytes + keep, data, count);
  tail->length = keep + count;
}

// Fills report for a failed run: the program (CP866), the status (as the host
// words it) and the last non-empty lines of the output.
void ReportFailure(CommandReport* report, const char* program, const char* statusHost,
                   const OutputTail* tail) {
  report->failed = true;
  snprintf(report->program, sizeof report->program, "%s", program);
  HostToCp866Shown(statusHost, report->status, sizeof report->status);
  report->lineCount = 0;
  if (!tail) return;

  // Find where the last kCommandReportLines non-empty lines begin.
  int starts[kCommandReportLines];
  int ends[kCommandReportLines];
  int found = 0;
  int end = tail->length;
  while (end > 0 && found < kCommandReportLines) {
    int begin = end;
    while (begin > 0 && tail->bytes[begin - 1] != '\n' && tail->bytes[begin - 1] != '\r') begin--;
    if (begin < end) {
      starts[found] = begin;
      ends[found] = end;
      found++;
    }
    end = begin > 0 ? begin - 1 : 0;
  }
  static char hostLine[kOutputTail + 1];
  for (int i = found - 1; i >= 0; i--) {
    int count = ends[i] - starts[i];
    memcpy(hostLine, tail->bytes + starts[i], count);
    hostLine[count] = 0;
    HostToCp866Shown(hostLine, report->lines[report->lineCount], sizeof report->lines[0]);
    report->lineCount++;
  }
}

// Clears report for a new run.
void StartReport(CommandReport* report) {
  report->failed = false;
  report->program[0] = 0;
  report->status[0] = 0;
  report->lineCount = 0;
}

// The status as the shell reports it: the exit code, 128 + the signal number,
// 127 for a program that did not start, with the reason in brackets.
void DescribeStatus(int status, char* out, int size) {
  if (WIFEXITED(status)) snprintf(out, size, "%d", WEXITSTATUS(status));
  else if (WIFSIGNALED(status)) snprintf(out, size, "%d (signal %d)", 128 + WTERMSIG(status), WTERMSIG(status));
  else snprintf(out, size, "%d", status);
}

void DescribeStartError(const char* reason, char* out, int size) {
  snprintf(out, size, "127 (not started: %s)", reason);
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

// In the child after fork: standard descriptors, a session without a terminal,
// default signal handling, then the program. Reports errno through report.
[[noreturn]] void StartChild(const char* program, char* const* argv, int input, int output,
                             int report) {
  dup2(input, 0);
  dup2(output, 1);
  dup2(output, 2);
  if (report != 3) {
    dup2(report, 3);
    report = 3;
  }
  fcntl(report, F_SETFD, FD_CLOEXEC);
  if (close_range(4, ~0U, 0) != 0) {
    for (int fd = 4; fd < 1024; fd++) close(fd);
  }
  setsid();
  for (int sig = 1; sig < NSIG; sig++) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(program, argv);
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// Feeds "y" lines to the child and keeps its output until it has ended.
int WaitFeeding(pid_t child, int* input, int* output, OutputTail* tail) {
  static const char kAnswers[] =
      "y\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\ny\n";
  fcntl(*input, F_SETFL, fcntl(*input, F_GETFL) | O_NONBLOCK);
  fcntl(*output, F_SETFL, fcntl(*output, F_GETFL) | O_NONBLOCK);
  char chunk[4096];
  int status = 0;
  for (;;) {
    pollfd fds[2];
    int count = 0;
    if (*output >= 0) fds[count++] = {*output, POLLIN, 0};
    if (*input >= 0) fds[count++] = {*input, POLLOUT, 0};
    if (count > 0 && poll(fds, count, kPollMilliseconds) > 0) {
      for (int i = 0; i < count; i++) {
        if (fds[i].fd == *output && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
          ssize_t n = read(*output, chunk, sizeof chunk);
          if (n > 0) KeepOutput(tail, chunk, static_cast<int>(n));
          else if (n == 0 || (errno != EAGAIN && errno != EINTR)) CloseEnd(output);
        } else if (fds[i].fd == *input && fds[i].revents) {
          if ((fds[i].revents & POLLOUT) && !(fds[i].revents & POLLERR)) {
            ssize_t n = write(*input, kAnswers, sizeof kAnswers - 1);
            if (n < 0 && errno != EAGAIN && errno != EINTR) CloseEnd(input);
          } else {
            CloseEnd(input);
          }
        }
      }
    }
    pid_t done = waitpid(child, &status, count > 0 ? WNOHANG : 0);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return -1;
  }
  // What the child wrote just before it ended; a descendant holding the pipe
  // open does not keep us here.
  while (*output >= 0) {
    ssize_t n = read(*output, chunk, sizeof chunk);
    if (n <= 0) break;
    KeepOutput(tail, chunk, static_cast<int>(n));
  }
  return status;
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

int RunCommand(const char* const* argv, CommandReport* report) {
  static char storage[kArgumentStorage];
  static char* hostArgv[kMaxArguments + 1];
  static char program[kMaxHostPath];
  static OutputTail tail;
  char status[300];
  tail.length = 0;
  StartReport(report);
  if (!argv || !argv[0]) return -1;
  if (HostArguments(argv, storage, hostArgv) < 0) {
    DescribeStartError("an argument cannot be written in this system's encoding", status, sizeof status);
    ReportFailure(report, argv[0], status, nullptr);
    return -1;
  }
  int error = FindProgram(hostArgv[0], program, sizeof program);
  if (error != 0) {
    DescribeStartError(strerror(error), status, sizeof status);
    ReportFailure(report, argv[0], status, nullptr);
    return -1;
  }

  int input[2], output[2], startReport[2];
  if (MakePipe(input) != 0) return -1;
  if (MakePipe(output) != 0) {
    close(input[0]);
    close(input[1]);
    return -1;
  }
  if (MakePipe(startReport) != 0) {
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    return -1;
  }
  // A child that stops reading its "y" lines must not end this program.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  pid_t child = fork();
  if (child == 0) StartChild(program, hostArgv, input[0], output[1], startReport[1]);
  close(input[0]);
  close(output[1]);
  close(startReport[1]);
  int result = -1;
  if (child < 0) {
    DescribeStartError(strerror(errno), status, sizeof status);
    ReportFailure(report, argv[0], status, nullptr);
    close(input[1]);
    close(output[0]);
  } else {
    int startError = 0;
    ssize_t got;
    do got = read(startReport[0], &startError, sizeof startError);
    while (got < 0 && errno == EINTR);
    int feed = input[1];
    int drain = output[0];
    int waitStatus = WaitFeeding(child, &feed, &drain, &tail);
    CloseEnd(&feed);
    CloseEnd(&drain);
    if (got == static_cast<ssize_t>(sizeof startError)) {
      DescribeStartError(strerror(startError), status, sizeof status);
      ReportFailure(report, argv[0], status, nullptr);
    } else if (waitStatus < 0) {
      snprintf(status, sizeof status, "? (lost while waiting for it)");
      ReportFailure(report, argv[0], status, &tail);
    } else {
      if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0) {
        DescribeStatus(waitStatus, status, sizeof status);
          ReportFailure(report, argv[0], status, &tail);
      }
      result = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    }
  }
  close(startReport[0]);
  sigaction(SIGPIPE, &previous, nullptr);
  return result;
}

int RunShellCommand(const char* commandLine, CommandReport* report) {
  static char line[kArgumentStorage];
  char status[300];
  static char shellShown[kMaxHostPath];
  const char* shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  HostToCp866Shown(shell, shellShown, sizeof shellShown);
  StartReport(report);
  if (!commandLine || Cp866ToHost(commandLine, line, sizeof line) < 0) {
    DescribeStartError("the command line cannot be written in this system's encoding", status, sizeof status);
    ReportFailure(report, shellShown, status, nullptr);
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    // The shell gets the terminal, not the program's own files.
    close_range(3, ~0U, 0);
    for (int sig = 1; sig < NSIG; sig++) signal(sig, SIG_DFL);
    execl(shell, shell, "-c", line, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) {
    DescribeStartError(strerror(errno), status, sizeof status);
    ReportFailure(report, shellShown, status, nullptr);
    return -1;
  }
  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) return 0;
  DescribeStatus(waitStatus, status, sizeof status);
  ReportFailure(report, shellShown, status, nullptr);
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}
