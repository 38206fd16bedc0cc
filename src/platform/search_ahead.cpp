// Directory tables read ahead for a walk: the directories it expects to search
// wait in the order it will search them; helpers of the work pool read the
// first few while the walk works on the directory before them.
#include "platform/search_ahead.h"

#include <pthread.h>
#include <time.h>

#include <deque>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/work_pool.h"

namespace {

enum class AheadState { kWaiting, kReading, kRead };

struct Ahead {
  std::string directory;  // CP866, ending in "/"

  AheadState state = AheadState::kWaiting;
  bool readable = false;
  int64_t readAt = 0;  // monotonic milliseconds
  AheadTable table;
};

struct AheadQueue {
  std::deque<Ahead*> expected;  // in the order the walk searches them
  int readers = 0;              // reading tasks handed to the pool and not ended
  size_t heldEntries = 0;       // entries of the tables read and not taken yet
  bool (*enters)(int directoryLength, const char* name) = nullptr;  // the walk's choice of subdirectories
};

pthread_mutex_t aheadLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t aheadChanged = PTHREAD_COND_INITIALIZER;

// Never destroyed: a reader may still be at work while the process ends.
AheadQueue& Queue() {
  static AheadQueue* queue = new AheadQueue;
  return *queue;
}

// Tables read ahead at most: a few for each helper, so that the walk finds
// the next one ready while the helpers read the ones after it.
size_t WindowTables() { return static_cast<size_t>(2 * (WorkThreadCount() - 1)); }
// No further table is read while those read and not taken hold this many
// entries: directories of many files are not all held at once.
constexpr size_t kHeldEntriesMost = 16384;
// A directory of more files has their status read later, side by side, as a
// table read when its turn comes has.
constexpr size_t kAheadDetailsMost = 4096;
// A table read longer ago than this before its turn is read again: what the
// walk sees is never much older than when it comes to it.
constexpr int64_t kFreshMilliseconds = 1000;

int64_t NowMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The table as LongFindFirst for directories and LongFindAgain read it.
void ReadAheadTable(Ahead* ahead) {
  AheadTable& read = ahead->table;
  const char* directory = ahead->directory.c_str();
  ahead->readable =
      ReadDirectory(directory, LinkRule::FollowFiles, &read.table, &read.unlistable, true, &read.filesLeft) == 0;
  size_t files = 0;
  for (const DirEntry& entry : read.table.entries) files += (entry.attributes & kAttributeDirectory) == 0;
  if (ahead->readable && !read.filesLeft && files <= kAheadDetailsMost) {
    ahead->readable = ReadFileDetails(directory, LinkRule::FollowFiles, &read.table, false) == 0;
    read.detailsRead = ahead->readable;
  }
  ahead->readAt = NowMilliseconds();
}

// The subdirectories the walk enters below directory, listed in table, put in
// the queue at place: they are searched right after it, in listing order.
// Under aheadLock.
void ExpectSubdirectories(AheadQueue& queue, const std::string& directory, const DirTable& table, size_t place) {
  std::vector<Ahead*> below;
  int length = static_cast<int>(directory.size());
  for (const DirEntry& entry : table.entries) {
    const char* name = DirName(table, entry);
    if ((entry.attributes & kAttributeDirectory) == 0 || !queue.enters(length, name)) continue;
    Ahead* ahead = new Ahead;
    ahead->directory = directory + name + "/";
    below.push_back(ahead);
  }
  queue.expected.insert(queue.expected.begin() + static_cast<std::ptrdiff_t>(place), below.begin(), below.end());
}

// The first expected directory within the window that no one reads yet, or
// null. Under aheadLock.
Ahead* NextToRead(AheadQueue& queue) {
  if (queue.heldEntries >= kHeldEntriesMost) return nullptr;
  size_t window = queue.expected.size() < WindowTables() ? queue.expected.size() : WindowTables();
  for (size_t i = 0; i < window; ++i) {
    if (queue.expected[i]->state == AheadState::kWaiting) return queue.expected[i];
  }
  return nullptr;
}

// Reads the table of an expected directory no one reads yet; the walk below
// it comes after it in the queue. Called and returns under aheadLock.
void ReadExpected(AheadQueue& queue, Ahead* ahead) {
  ahead->state = AheadState::kReading;
  pthread_mutex_unlock(&aheadLock);
  ReadAheadTable(ahead);
  pthread_mutex_lock(&aheadLock);
  ahead->state = AheadState::kRead;
  queue.heldEntries += ahead->table.table.entries.size();
  if (ahead->readable) {
    size_t at = 0;
    while (queue.expected[at] != ahead) ++at;  // it stays queued while it is read
    ExpectSubdirectories(queue, ahead->directory, ahead->table.table, at + 1);
  }
  pthread_cond_broadcast(&aheadChanged);
}

void ReadAheadTask(void*) {
  AheadQueue& queue = Queue();
  pthread_mutex_lock(&aheadLock);
  while (Ahead* ahead = NextToRead(queue)) ReadExpected(queue, ahead);
  --queue.readers;
  pthread_mutex_unlock(&aheadLock);
}

// Hands out reading tasks while the window has tables not read and helpers
// are left. Under aheadLock.
void StartReaders(AheadQueue& queue) {
  size_t window = queue.expected.size() < WindowTables() ? queue.expected.size() : WindowTables();
  int unread = 0;
  for (size_t i = 0; i < window; ++i) unread += queue.expected[i]->state != AheadState::kRead;
  int most = WorkThreadCount() - 1;
  while (queue.readers < most && queue.readers < unread && RunAside(ReadAheadTask, nullptr)) ++queue.readers;
}

// Takes the first expected directory out of the queue, once no one reads it;
// returns it to be deleted outside the lock. While a helper reads it, the
// walk that helps reads the next tables itself rather than wait idle (with
// few processors the reading is what the walk waits for). Under aheadLock.
Ahead* TakeFront(AheadQueue& queue, bool help) {
  Ahead* front = queue.expected.front();
  while (front->state == AheadState::kReading) {
    Ahead* next = help ? NextToRead(queue) : nullptr;
    if (next != nullptr) {
      ReadExpected(queue, next);
    } else {
      pthread_cond_wait(&aheadChanged, &aheadLock);
    }
  }
  if (front->state == AheadState::kRead) queue.heldEntries -= front->table.table.entries.size();
  queue.expected.pop_front();
  return front;
}

}  // namespace

bool TakeAheadTable(const std::string& directory, AheadTable* table, bool* readHere) {
  *readHere = false;
  AheadQueue& queue = Queue();
  pthread_mutex_lock(&aheadLock);
  size_t at = 0;
  while (at < queue.expected.size() && queue.expected[at]->directory != directory) ++at;
  if (at == queue.expected.size()) {
    pthread_mutex_unlock(&aheadLock);
    return false;
  }
  std::vector<Ahead*> done;
  // The walk went past those before it (and what a reading puts below them).
  while (queue.expected.front()->directory != directory) done.push_back(TakeFront(queue, false));
  Ahead* ahead = TakeFront(queue, true);
  done.push_back(ahead);
  // One no helper came to is read by the caller, and the walk below it
  // expected from that reading.
  *readHere = ahead->state == AheadState::kWaiting;
  bool taken = ahead->state == AheadState::kRead && ahead->readable &&
               NowMilliseconds() - ahead->readAt <= kFreshMilliseconds;
  if (taken) std::swap(*table, ahead->table);
  StartReaders(queue);
  pthread_mutex_unlock(&aheadLock);
  for (Ahead* gone : done) delete gone;
  return taken;
}

void ExpectBelow(const std::string& directory, const DirTable& table) {
  AheadQueue& queue = Queue();
  pthread_mutex_lock(&aheadLock);
  if (queue.enters != nullptr) ExpectSubdirectories(queue, directory, table, 0);
  StartReaders(queue);
  pthread_mutex_unlock(&aheadLock);
}

void LongFindExpectWalk(const char* root, bool (*enters)(int directoryLength, const char* name)) {
  LongFindForgetExpected();
  // Names are converted on the helpers too, which only the UTF-8 conversion
  // allows (the other codesets share one converter).
  if (WorkThreadCount() < 2 || !HostCodesetIsUtf8()) return;
  AheadQueue& queue = Queue();
  pthread_mutex_lock(&aheadLock);
  queue.enters = enters;
  Ahead* ahead = new Ahead;
  ahead->directory = root;
  queue.expected.push_front(ahead);
  StartReaders(queue);
  pthread_mutex_unlock(&aheadLock);
}

void LongFindForgetExpected() {
  AheadQueue& queue = Queue();
  pthread_mutex_lock(&aheadLock);
  std::vector<Ahead*> done;
  while (!queue.expected.empty()) done.push_back(TakeFront(queue, false));
  queue.enters = nullptr;
  pthread_mutex_unlock(&aheadLock);
  for (Ahead* gone : done) delete gone;
}
