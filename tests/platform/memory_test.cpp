// The end of a run that found no memory for a small allocation: one line on
// stderr and exit status 2, as for any command that failed at its job.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(MemoryTest, NoMemoryEndsTheRunWithStatusTwoAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitOutOfMemory(4096), ::testing::ExitedWithCode(2),
              "^kestran2: out of memory \\(4096 bytes more were needed\\)\n$");
}

TEST(MemoryTest, AllocationsThatSucceedAreUsable) {
  char* text = static_cast<char*>(AllocateOrExit(6));
  std::memcpy(text, "hello", 6);
  text = static_cast<char*>(ReallocateOrExit(text, 12));
  EXPECT_STREQ(text, "hello");
  std::free(text);
}

}  // namespace
