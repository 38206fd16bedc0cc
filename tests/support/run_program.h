// Helpers for end-to-end tests: a scratch directory and runs of the real binary.
#pragma once
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// The bytes of a file anywhere, "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Where tests make their files: $TEST_TMPDIR when set, else the system temp
// directory ($TMPDIR or /tmp). Nothing a passing test makes stays there.
std::string TestTempRoot();

// A new empty file under TestTempRoot() named stem-XXXXXX.suffix, for what a
// failed test keeps to be looked at (an image, a screen); "" when none can be made.
std::string KeptFilePath(const std::string& stem, const std::string& suffix);

// A fresh directory under TestTempRoot(), removed by the destructor.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  std::string File(const std::string& name) const { return path + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;  // makes parent dirs
  std::string Read(const std::string& name) const;                      // "" when missing
  bool Exists(const std::string& name) const;
};

// Runs kestran2 with the arguments in dir, stdin from /dev/null, and an
// environment where the start-up error pause is short.
ProgramResult RunKestran(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& stdinText = "");
// Runs a shell command line (for tools like zip) and returns its exit code.
int RunShell(const std::string& commandLine);
std::string ShellQuote(const std::string& text);
