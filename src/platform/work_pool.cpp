// The helper threads of RunSideBySide: made once, waiting for the next job
// between jobs. Plain pthread objects with static initialisers, so nothing is
// destroyed under a waiting helper when the process ends.
#include "platform/work_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>

namespace {

struct Job {
  void (*work)(void* context, int begin, int end);
  void* context;
  int count;
  int block;
  std::atomic<int> next{0};
};

pthread_mutex_t poolLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t jobPosted = PTHREAD_COND_INITIALIZER;
pthread_cond_t jobFinished = PTHREAD_COND_INITIALIZER;
Job* postedJob = nullptr;    // under poolLock; null between jobs
unsigned jobNumber = 0;      // under poolLock; counts the jobs posted
int helpersInJob = 0;        // under poolLock
int helperCount = 0;
bool helpersMade = false;

// Tasks handed over by RunAside, oldest first: a ring under poolLock.
struct AsideTask {
  void (*task)(void* context);
  void* context;
};
constexpr int kMostAsideTasks = 64;
AsideTask asideTasks[kMostAsideTasks];
int asideFirst = 0;
int asideWaiting = 0;

constexpr size_t kHelperStack = 256 * 1024;

// Ranges of the job, one after the other, until none is left.
void TakeRanges(Job* job) {
  while (true) {
    int begin = job->next.fetch_add(job->block, std::memory_order_relaxed);
    if (begin >= job->count) return;
    int end = job->count - begin > job->block ? begin + job->block : job->count;
    job->work(job->context, begin, end);
  }
}

void* HelperMain(void*) {
  unsigned seen = 0;
  pthread_mutex_lock(&poolLock);
  while (true) {
    while (jobNumber == seen && asideWaiting == 0) pthread_cond_wait(&jobPosted, &poolLock);
    if (jobNumber != seen) {
      seen = jobNumber;
      Job* job = postedJob;
      if (job == nullptr) continue;  // woke after that job had ended
      ++helpersInJob;
      pthread_mutex_unlock(&poolLock);
      TakeRanges(job);
      pthread_mutex_lock(&poolLock);
      if (--helpersInJob == 0) pthread_cond_signal(&jobFinished);
      continue;
    }
    AsideTask aside = asideTasks[asideFirst];
    asideFirst = (asideFirst + 1) % kMostAsideTasks;
    --asideWaiting;
    pthread_mutex_unlock(&poolLock);
    aside.task(aside.context);
    pthread_mutex_lock(&poolLock);
  }
  return nullptr;
}

// Up to wanted helpers; those the system refuses are done without.
void MakeHelpers(int wanted) {
  helpersMade = true;
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);  // the helpers start with every signal blocked
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kHelperStack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  for (int i = 0; i < wanted; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, HelperMain, nullptr) != 0) break;
    ++helperCount;
  }
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

int WorkThreadCount() {
  static int threads = 0;
  if (threads == 0) {
    cpu_set_t allowed;
    int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    threads = processors < 1 ? 1 : processors > kMostWorkThreads ? kMostWorkThreads : processors;
  }
  return threads;
}

void RunSideBySide(int count, int block, void (*work)(void* context, int begin, int end), void* context,
                   bool (*waiting)(void* context)) {
  if (count <= 0) return;
  if (block < 1) block = 1;
  Job job;
  job.work = work;
  job.context = context;
  job.count = count;
  job.block = block;
  bool shared = count > block && WorkThreadCount() > 1;
  if (shared && !helpersMade) MakeHelpers(WorkThreadCount() - 1);
  shared = shared && helperCount > 0;
  if (shared) {
    pthread_mutex_lock(&poolLock);
    postedJob = &job;
    ++jobNumber;
    pthread_cond_broadcast(&jobPosted);
    pthread_mutex_unlock(&poolLock);
  }
  TakeRanges(&job);
  if (!shared) return;
  pthread_mutex_lock(&poolLock);
  while (helpersInJob > 0 && waiting != nullptr) {
    pthread_mutex_unlock(&poolLock);
    if (!waiting(context)) waiting = nullptr;
    pthread_mutex_lock(&poolLock);
  }
  while (helpersInJob > 0) pthread_cond_wait(&jobFinished, &poolLock);
  postedJob = nullptr;
  pthread_mutex_unlock(&poolLock);
}

bool RunAside(void (*task)(void* context), void* context) {
  if (WorkThreadCount() < 2) return false;
  if (!helpersMade) MakeHelpers(WorkThreadCount() - 1);
  if (helperCount == 0) return false;
  pthread_mutex_lock(&poolLock);
  bool taken = asideWaiting < kMostAsideTasks;
  if (taken) {
    asideTasks[(asideFirst + asideWaiting) % kMostAsideTasks] = {task, context};
    ++asideWaiting;
    pthread_cond_signal(&jobPosted);
  }
  pthread_mutex_unlock(&poolLock);
  return taken;
}
