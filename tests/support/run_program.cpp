/*
 * Gives tests their scratch files and runs commands for them. A ScratchDir makes its own directory
 * and deletes it with its contents when it goes out of scope. Commands go through the shell, so
 * ShellQuote wraps paths and arguments; RunShell returns only the exit status, while RunKestran
 * also collects the output and feeds standard input from a file.
 */
#include "support/run_program.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string TestTempRoot() {
  const char* root = std::getenv("TEST_TMPDIR");
  if (root != nullptr && *root != 0) return root;
  std::error_code ec;
  fs::path system = fs::temp_directory_path(ec);
  return ec ? "/tmp" : system.string();
}

std::string KeptFilePath(const std::string& stem, const std::string& suffix) {
  std::string pattern = (fs::path(TestTempRoot()) / (stem + "-XXXXXX" + suffix)).string();
  // mkstemps replaces the XXXXXX in place and needs the suffix length to find it. The empty file
  // stays, which reserves the name; a failure gives "".
  int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return "";
  close(fd);
  return pattern;
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::path(TestTempRoot()) / "kestran-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path = made ? made : "";
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path.empty()) {
    // Make everything writable again so read-only fixtures can be removed.
    for (auto it = fs::recursive_directory_iterator(path, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      // Changing permissions through a symbolic link would alter its target, which may lie outside
      // the scratch directory, so links are skipped. Errors go to ec because a destructor must not
      // throw.
      if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path, ec);
  }
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file and an empty one both read as "", so use Exists to tell them apart.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ScratchDir::Read(const std::string& name) const { return ReadFileBytes((fs::path(path) / name).string()); }

bool ScratchDir::Exists(const std::string& name) const { return fs::exists(fs::path(path) / name); }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

int RunShell(const std::string& commandLine) {
  int status = std::system(commandLine.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramResult RunKestran(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& stdinText) {
  std::string command = "cd " + ShellQuote(dir) + " && KESTRAN_PAUSE_MS=10 " + ShellQuote(KESTRAN_BINARY);
  for (const auto& a : args) command += " " + ShellQuote(a);
  std::string inputFile;
  if (!stdinText.empty()) {
    inputFile = dir + "/.stdin";
    std::ofstream(inputFile, std::ios::binary) << stdinText;
    command += " <" + ShellQuote(inputFile);
  } else {
    command += " </dev/null";
  }
  command += " 2>&1";
  ProgramResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  // Comes after the output was read to its end, so the program is not left blocked on a full pipe
  // while this waits for it.
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!inputFile.empty()) unlink(inputFile.c_str());
  return result;
}
