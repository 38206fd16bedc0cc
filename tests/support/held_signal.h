// A child that holds the end signals while one comes, writes "done" and then
// releases them: what both signal tests expect of how it ended.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "support/run_program.h"

// The child ended by SIGTERM only after writing "done", and the clean-up
// removed the registered "being.tmp".
inline void ExpectEndedAtTheRelease(pid_t child, const ScratchDir& dir) {
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(dir.Exists("done"));
  EXPECT_FALSE(dir.Exists("being.tmp"));
}
