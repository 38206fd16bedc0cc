// Roles the test binary plays as a child of a test (inside tmux, say). They are
// started by "kestran_tests --child ROLE [ARGUMENT]", not as tests, so a normal
// run neither lists nor skips them.
#pragma once
#include <string>

using ChildRoleMain = int (*)(const char* argument);

// Registers a role; define one per role at namespace scope:
//   const ChildRole kPresent("present", RunPresent);
struct ChildRole {
  ChildRole(const char* name, ChildRoleMain run);
};

// The shell command line that starts this test binary in role with argument.
std::string ChildRoleCommand(const std::string& role, const std::string& argument = "");

// For main: when argv asks for a role, runs it and stores its exit status in
// *status; false when argv asks for none.
bool RunChildRole(int argc, char** argv, int* status);
