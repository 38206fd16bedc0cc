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

// A fresh directory under the system temp dir, removed by the destructor.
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
