// The work pool covers every item of a job exactly once, whatever the count
// and block, job after job, on as many threads as the processors allow.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <vector>

#include "platform/work_pool.h"

namespace {

struct Visits {
  std::vector<std::atomic<int>> counts;
  explicit Visits(int n) : counts(static_cast<size_t>(n)) {}
};

void Visit(void* context, int begin, int end) {
  auto* visits = static_cast<Visits*>(context);
  for (int i = begin; i < end; ++i) visits->counts[static_cast<size_t>(i)]++;
}

TEST(WorkPool, EveryItemOnceForAnyCountAndBlock) {
  struct Case {
    int count, block;
  };
  for (Case c : {Case{0, 64}, Case{1, 64}, Case{64, 64}, Case{65, 64}, Case{1000, 64}, Case{1000, 1},
                 Case{7, 0}, Case{100000, 64}}) {
    for (int job = 0; job < 3; ++job) {
      Visits visits(c.count);
      RunSideBySide(c.count, c.block, Visit, &visits);
      int wrong = 0;
      for (const std::atomic<int>& n : visits.counts) wrong += n.load() != 1;
      EXPECT_EQ(wrong, 0) << c.count << " items in blocks of " << c.block;
    }
  }
  EXPECT_GE(WorkThreadCount(), 1);
  EXPECT_LE(WorkThreadCount(), kMostWorkThreads);
}

// Tasks handed aside each run once, also while jobs go side by side; with no
// helper none is taken.
TEST(WorkPool, TasksAsideRunOnceBesideJobs) {
  static std::atomic<int> runs[40];
  for (std::atomic<int>& n : runs) n = 0;
  int taken = 0;
  for (std::atomic<int>& n : runs) {
    taken += RunAside([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &n);
    Visits visits(300);
    RunSideBySide(300, 16, Visit, &visits);
    int wrong = 0;
    for (const std::atomic<int>& v : visits.counts) wrong += v.load() != 1;
    ASSERT_EQ(wrong, 0);
  }
  if (WorkThreadCount() == 1) {
    EXPECT_EQ(taken, 0);
    return;
  }
  EXPECT_EQ(taken, 40);
  // Each task ends by itself; wait for the last of them.
  auto all = [] {
    int done = 0;
    for (const std::atomic<int>& n : runs) done += n.load();
    return done;
  };
  for (long spins = 0; all() < 40 && spins < 100000000; ++spins) sched_yield();
  for (const std::atomic<int>& n : runs) EXPECT_EQ(n.load(), 1);
}

}  // namespace
