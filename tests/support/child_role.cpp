/*
 * Keeps a table of named functions and runs one of them when the test binary is started with
 * --child. ChildRole constructors fill the table, ChildRoleCommand builds the command line that
 * starts this same binary again, and RunChildRole looks the name up. An unknown name gives status
 * 2.
 */
#include "support/child_role.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "support/run_program.h"

namespace {

constexpr int kMaxRoles = 8;

struct Role {
  const char* name;
  ChildRoleMain run;
};

// Filled while static objects are built, before main; a plain array needs no
// construction order.
Role roles[kMaxRoles];
int roleCount = 0;

std::string SelfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

}  // namespace

ChildRole::ChildRole(const char* name, ChildRoleMain run) {
  // A role beyond the eighth is dropped, and asking for it then ends as an unknown name; raise
  // kMaxRoles first.
  if (roleCount < kMaxRoles) roles[roleCount++] = {name, run};
}

std::string ChildRoleCommand(const std::string& role, const std::string& argument) {
  return ShellQuote(SelfPath()) + " --child " + ShellQuote(role) + " " + ShellQuote(argument);
}

bool RunChildRole(int argc, char** argv, int* status) {
  if (argc < 3 || std::strcmp(argv[1], "--child") != 0) return false;
  for (int i = 0; i < roleCount; ++i) {
    if (std::strcmp(roles[i].name, argv[2]) == 0) {
      *status = roles[i].run(argc > 3 ? argv[3] : "");
      return true;
    }
  }
  std::fprintf(stderr, "kestran_tests: no child role %s\n", argv[2]);
  *status = 2;
  return true;
}
