// The work pool covers every item of a job exactly once, whatever the count
// and block, job after job, on as many threads as the processors allow.
#include <gtest/gtest.h>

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

}  // namespace
