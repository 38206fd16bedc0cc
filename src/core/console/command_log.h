// The log lines for a program that failed: the program and its status, then
// the last lines it wrote.
#pragma once
#include "platform/run_command.h"

// Writes nothing when report says the run succeeded.
void LogCommandFailure(const CommandReport& report);
