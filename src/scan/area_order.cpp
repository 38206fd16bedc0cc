// The block order of the area being scanned: a randomized balanced tree by
// position (each node knows its subtree's size and largest record) and a hash
// index by name and size.
#include "scan/area_order.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"
#include "platform/strings.h"
#include "platform/work_pool.h"
#include "scan/area_database.h"

namespace {

// Keeps file records in sequence in a treap whose nodes sit in one vector and link by index,
// beside an open-addressed hash table of node ids. Inserting and removing split the tree at a
// position and merge the parts, while Update renews counts, largest records and parent links on
// the way up. OrderPosition descends by the largest records; OrderFind uses the hash table alone.
// A record's name and size must not change while it is in the order, as both structures depend on
// them.
uint32_t Count(const AreaOrder* order, int node) { return node < 0 ? 0 : order->nodes[node].count; }

int CompareRecords(const FileRecord* a, const FileRecord* b) {
  return CompareRecordKey(a, FileLongName(*b), b->size);
}

// Needs both children already up to date. It sets their parent links but not the node's own, which
// the caller's Update or SetRoot must set.
void Update(AreaOrder* order, int node) {
  OrderNode& n = order->nodes[node];
  n.count = 1;
  n.maxRecord = n.record;
  for (int child : {n.left, n.right}) {
    if (child < 0) continue;
    OrderNode& c = order->nodes[child];
    c.parent = node;
    n.count += c.count;
    if (CompareRecords(c.maxRecord, n.maxRecord) > 0) n.maxRecord = c.maxRecord;
  }
}

// Splits the subtree into its first k records and the rest.
void Split(AreaOrder* order, int node, uint32_t k, int* first, int* rest) {
  if (node < 0) {
    *first = *rest = -1;
    return;
  }
  // With 2 records on the left, k = 2 puts the node in rest; k = 3 makes it the last of first and
  // splits the right subtree at 0. A k above the subtree's size leaves everything in first.
  uint32_t leftCount = Count(order, order->nodes[node].left);
  if (k <= leftCount) {
    int leftRest;
    Split(order, order->nodes[node].left, k, first, &leftRest);
    order->nodes[node].left = leftRest;
    *rest = node;
  } else {
    int rightFirst;
    Split(order, order->nodes[node].right, k - leftCount - 1, &rightFirst, rest);
    order->nodes[node].right = rightFirst;
    *first = node;
  }
  Update(order, node);
}

// All of a's records come before b's. The higher priority goes on top, and on a tie b does, which
// OrderBuild must match.
int Merge(AreaOrder* order, int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  if (order->nodes[a].priority > order->nodes[b].priority) {
    order->nodes[a].right = Merge(order, order->nodes[a].right, b);
    Update(order, a);
    return a;
  }
  order->nodes[b].left = Merge(order, a, order->nodes[b].left);
  Update(order, b);
  return b;
}

void SetRoot(AreaOrder* order, int root) {
  order->root = root;
  // A node that was a child may still name its old parent; OrderIndexOf climbs until it meets -1.
  if (root >= 0) order->nodes[root].parent = -1;
}

// A xorshift step: a nonzero seed never becomes zero, whereas zero would repeat forever.
uint32_t NextPriority(AreaOrder* order) {
  uint32_t x = order->seed;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  order->seed = x;
  return x;
}

uint32_t HashKey(const char* name, uint32_t size) {
  uint32_t hash = 2166136261u;
  // Case is folded because OrderFind compares names without regard to case; equal keys must start
  // at the same slot.
  for (const char* p = name; *p; ++p) hash = (hash ^ FoldCase(static_cast<uint8_t>(*p))) * 16777619u;
  return (hash ^ size) * 2654435761u;
}

uint32_t RecordHash(const FileRecord* record) { return HashKey(FileLongName(*record), record->size); }

// The key index is probed linearly over a slot count of any size, a key's
// first slot being its hash scaled to that count (multiply-shift). A taken
// slot holds its id in the low idBits and more bits of the hash above, so a
// lookup passes over the slots of other keys without reading their records,
// and the index can be kept fuller than half.
constexpr int kEmptySlot = -1;
constexpr int kRemovedSlot = -2;

// A slot count kept between the least an index has and the most slots an
// int id can stand for.
uint32_t SlotCount(uint64_t slots) {
  if (slots < 1024) return 1024;
  return slots > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(slots);
}

// Slots for an index built for count records: three quarters full.
uint32_t SlotsFor(uint64_t count) { return SlotCount(count * 4 / 3 + 1); }

// Four fifths full (removed slots counted) is as full as it gets; it then
// grows to three fifths full, or is only cleared of removed slots.
bool IndexFull(const AreaOrder* order) {
  return (static_cast<uint64_t>(order->slotsTaken) + 1) * 5 > static_cast<uint64_t>(order->slotCount) * 4;
}

uint32_t SlotsAfterGrowth(const AreaOrder* order) {
  uint64_t slots = (static_cast<uint64_t>(OrderCount(order)) + 1) * 5 / 3 + 1;
  return SlotCount(slots < order->slotCount ? order->slotCount : slots);
}

// The bits an id of a table of slotCount slots (or of idCount ids) takes.
uint32_t IdBitsFor(uint64_t slotCount, uint64_t idCount) {
  uint64_t limit = slotCount > idCount ? slotCount : idCount;
  uint32_t bits = 1;
  while (bits < 31 && (uint64_t{1} << bits) < limit) ++bits;
  return bits;
}

uint32_t HomeSlot(size_t slotCount, uint32_t hash) {
  return static_cast<uint32_t>((static_cast<uint64_t>(hash) * slotCount) >> 32);
}

// The hash bits a taken slot keeps above its id: from the hash mixed again,
// as its top bits chose the slot.
uint32_t SlotTag(uint32_t idBits, uint32_t hash) {
  return static_cast<uint32_t>(static_cast<uint64_t>(hash * 0x9E3779B1u) >> (idBits + 1));
}

int SlotValue(uint32_t idBits, uint32_t hash, int id) {
  return static_cast<int>(SlotTag(idBits, hash) << idBits | static_cast<uint32_t>(id));
}

int SlotId(uint32_t idBits, int value) { return static_cast<int>(static_cast<uint32_t>(value) & ((1u << idBits) - 1)); }

// Puts id at the end of its key's probe run (the index has room).
void PutSlot(int* slots, uint32_t count, uint32_t idBits, uint32_t hash, int id) {
  uint32_t slot = HomeSlot(count, hash);
  while (slots[slot] != kEmptySlot) slot = slot + 1 == count ? 0 : slot + 1;
  slots[slot] = SlotValue(idBits, hash, id);
}

// The record an index id stands for: a tree node, or in the sorted form a
// place in flat and then in pending.
const FileRecord* RecordOfId(const AreaOrder* order, int id) {
  if (!order->sorted) return order->nodes[id].record;
  size_t at = static_cast<size_t>(id);
  return at < order->flatCount ? order->flat[at] : order->pending[at - order->flatCount];
}

// Records given ids firstId, firstId + 1 ... put into the index in that
// order, the slots of a batch fetched before any of them is filled.
void FillIndex(int* slots, uint32_t slotCount, uint32_t idBits, FileRecord* const* records, uint32_t count,
               uint32_t firstId) {
  constexpr uint32_t kBatch = 32;
  uint32_t hashes[kBatch];
  for (uint32_t base = 0; base < count; base += kBatch) {
    uint32_t n = count - base < kBatch ? count - base : kBatch;
    for (uint32_t i = 0; i < n; ++i) {
      hashes[i] = RecordHash(records[base + i]);
      __builtin_prefetch(&slots[HomeSlot(slotCount, hashes[i])], 1);
    }
    for (uint32_t i = 0; i < n; ++i) PutSlot(slots, slotCount, idBits, hashes[i], static_cast<int>(firstId + base + i));
  }
}

// A table of count empty slots, in place of the one given (whose contents go).
int* EmptySlots(std::unique_ptr<int[], FreeTable>* slots, uint32_t count) {
  void* table = ReallocateOrExit(slots->release(), sizeof(int) * count);
  slots->reset(static_cast<int*>(table));
  std::fill_n(slots->get(), count, kEmptySlot);
  return slots->get();
}

// In the sorted form ids are in block order, so its index is made anew from
// the records in id order (equal keys found first in block order), in the
// room of the old one.
void RebuildSortedIndex(AreaOrder* order, uint32_t slotCount) {
  int* slots = EmptySlots(&order->slots, slotCount);
  order->slotCount = slotCount;
  order->idBits = IdBitsFor(slotCount, OrderCount(order));
  FillIndex(slots, slotCount, order->idBits, order->flat, order->flatCount, 0);
  FillIndex(slots, slotCount, order->idBits, order->pending.get(), order->pendingCount, order->flatCount);
  order->slotsTaken = OrderCount(order);
}

// The tree form's index made again from the old one, in its probe order from
// an empty slot round, so that equal keys stay in their first-found order.
void RebuildTreeIndex(AreaOrder* order, uint32_t slotCount) {
  std::unique_ptr<int[], FreeTable> old(order->slots.release());
  uint32_t oldCount = order->slotCount;
  uint32_t oldBits = order->idBits;
  int* slots = EmptySlots(&order->slots, slotCount);
  order->slotCount = slotCount;
  order->idBits = IdBitsFor(slotCount, order->nodes.size());
  order->slotsTaken = 0;
  uint32_t start = 0;
  while (start < oldCount && old[start] != kEmptySlot) ++start;
  for (uint32_t k = 1; k <= oldCount; ++k) {
    int value = old[(start + k) % oldCount];
    if (value < 0) continue;
    int node = SlotId(oldBits, value);
    PutSlot(slots, slotCount, order->idBits, RecordHash(order->nodes[node].record), node);
    ++order->slotsTaken;
  }
}

// Puts node, the order's newest id, into the index.
void IndexPut(AreaOrder* order, int node) {
  bool fits = order->idBits > 0 && static_cast<uint32_t>(node) < (1u << order->idBits);
  if (order->slotCount == 0 || IndexFull(order) || !fits) {
    uint32_t slotCount = order->slotCount == 0 ? SlotsFor(OrderCount(order)) : SlotsAfterGrowth(order);
    if (order->sorted) {
      RebuildSortedIndex(order, slotCount);  // node included
      return;
    }
    RebuildTreeIndex(order, slotCount);
  }
  PutSlot(order->slots.get(), order->slotCount, order->idBits, RecordHash(RecordOfId(order, node)), node);
  ++order->slotsTaken;
}

void IndexDrop(AreaOrder* order, int node) {
  uint32_t hash = RecordHash(order->nodes[node].record);
  int value = SlotValue(order->idBits, hash, node);
  uint32_t count = order->slotCount;
  uint32_t slot = HomeSlot(count, hash);
  while (order->slots[slot] != kEmptySlot) {
    if (order->slots[slot] == value) {
      order->slots[slot] = kRemovedSlot;
      return;
    }
    slot = slot + 1 == count ? 0 : slot + 1;
  }
}

int NewNode(AreaOrder* order, FileRecord* record) {
  OrderNode node = {record, record, -1, -1, -1, NextPriority(order), 1};
  if (!order->freeNodes.empty()) {
    // Ids are reused and nodes never move to another id, so those held by the index and by callers
    // stay valid.
    int id = order->freeNodes.back();
    order->freeNodes.pop_back();
    order->nodes[id] = node;
    return id;
  }
  order->nodes.push_back(node);
  return static_cast<int>(order->nodes.size()) - 1;
}

// Counts and largest records of every node, children before parents.
void UpdateAll(AreaOrder* order) {
  std::vector<int> stack;
  int node = order->root;
  int last = -1;
  while (node >= 0 || !stack.empty()) {
    while (node >= 0) {
      stack.push_back(node);
      node = order->nodes[node].left;
    }
    int top = stack.back();
    int right = order->nodes[top].right;
    // last is the subtree just finished; without this test a node would enter its right child
    // again instead of being updated.
    if (right >= 0 && right != last) {
      node = right;
      continue;
    }
    Update(order, top);
    last = top;
    stack.pop_back();
  }
}

bool RecordBelow(const FileRecord* a, const FileRecord* b) { return CompareRecords(a, b) < 0; }

// Whether the block is sorted but for records below one before them, which
// go to out (at most a quarter of the block and a few more: a block further
// from sorted gets the tree form).
bool SortedButFor(FileRecord* const* records, uint32_t count, std::vector<AreaOrder::OutOfPlace>* out) {
  out->clear();
  size_t most = count / 4 + 64;
  const FileRecord* largest = count > 0 ? records[0] : nullptr;
  for (uint32_t i = 1; i < count; ++i) {
    if (!RecordBelow(records[i], largest)) {
      largest = records[i];
    } else if (out->size() < most) {
      out->push_back({i, largest});
    } else {
      out->clear();
      return false;
    }
  }
  return true;
}

void CollectFrom(const AreaOrder* order, int node, FileRecord** out, uint32_t* next) {
  // Iterative in-order walk: the tree's depth is small, but a stack keeps it safe.
  std::vector<int> stack;
  while (node >= 0 || !stack.empty()) {
    while (node >= 0) {
      stack.push_back(node);
      node = order->nodes[node].left;
    }
    node = stack.back();
    stack.pop_back();
    out[(*next)++] = order->nodes[node].record;
    node = order->nodes[node].right;
  }
}

}  // namespace

int CompareRecordKey(const FileRecord* record, const char* name, uint32_t size) {
  int byName = CompareNoCase(FileLongName(*record), name);
  if (byName != 0) return byName;
  return record->size < size ? -1 : (record->size > size ? 1 : 0);
}

void OrderClear(AreaOrder* order) {
  ++order->changes;
  order->nodes.clear();
  order->freeNodes.clear();
  order->root = -1;
  order->slots.reset();
  order->slotCount = 0;
  order->slotsTaken = 0;
  order->idBits = 0;
  order->sorted = false;
  order->flat = nullptr;
  order->flatCount = 0;
  order->pending.reset();
  order->pendingCount = 0;
  order->pendingRoom = 0;
  std::vector<AreaOrder::OutOfPlace>().swap(order->outOfPlace);
}

uint32_t OrderCount(const AreaOrder* order) {
  if (order->sorted) return order->flatCount + order->pendingCount;
  return Count(order, order->root);
}

FileRecord* OrderRecord(const AreaOrder* order, int node) {
  return const_cast<FileRecord*>(RecordOfId(order, node));
}

int OrderInsert(AreaOrder* order, uint32_t index, FileRecord* record) {
  ++order->changes;
  OrderSettle(order);
  int node = NewNode(order, record);
  int first, rest;
  Split(order, order->root, index, &first, &rest);
  SetRoot(order, Merge(order, Merge(order, first, node), rest));
  IndexPut(order, node);
  return node;
}

namespace {

// The tree form of a block, as putting its records one by one at the end
// makes it, in one pass: the right edge is a stack, and a new node takes the
// place of every node on it whose priority is not above its own, as Merge
// decides.
void BuildTree(AreaOrder* order, FileRecord* const* records, uint32_t count) {
  OrderClear(order);
  // Room for a quarter more: the first new records do not copy every node to
  // a table twice the size (room not yet taken costs no memory).
  order->nodes.reserve(static_cast<size_t>(count) + count / 4 + 64);
  std::vector<int> rightEdge;
  for (uint32_t i = 0; i < count; ++i) {
    int node = NewNode(order, records[i]);
    int below = -1;
    while (!rightEdge.empty() && order->nodes[rightEdge.back()].priority <= order->nodes[node].priority) {
      below = rightEdge.back();
      rightEdge.pop_back();
    }
    order->nodes[node].left = below;
    if (!rightEdge.empty()) order->nodes[rightEdge.back()].right = node;
    rightEdge.push_back(node);
  }
  if (count == 0) return;
  SetRoot(order, rightEdge.front());
  UpdateAll(order);
}

// The index of records 0 .. count-1 (ids as the order gives them: the same
// places), filled in block order, so equal keys are found in block order;
// empty for none.
void BuildIndex(std::unique_ptr<int[], FreeTable>* slots, uint32_t* slotCount, uint32_t* idBits,
                FileRecord* const* records, uint32_t count) {
  slots->reset();
  *slotCount = 0;
  if (count == 0) return;
  *slotCount = SlotsFor(count);
  *idBits = IdBitsFor(*slotCount, count);
  FillIndex(EmptySlots(slots, *slotCount), *slotCount, *idBits, records, count, 0);
}

// What OrderBuild finds out of a stored block: whether it is sorted, and its
// records out of place (item 0), and its index (item 1), side by side for a large block, as both
// only read the records.
struct BlockSurvey {
  FileRecord* const* records;
  uint32_t count;
  bool sorted;
  std::vector<AreaOrder::OutOfPlace> outOfPlace;
  std::unique_ptr<int[], FreeTable> index;
  uint32_t slotCount;
  uint32_t idBits;
};

void SurveyBlock(void* context, int begin, int end) {
  BlockSurvey* survey = static_cast<BlockSurvey*>(context);
  for (int item = begin; item < end; ++item) {
    if (item == 0) {
      survey->sorted = SortedButFor(survey->records, survey->count, &survey->outOfPlace);
    } else {
      BuildIndex(&survey->index, &survey->slotCount, &survey->idBits, survey->records, survey->count);
    }
  }
}

// A smaller block is surveyed on this thread alone.
constexpr uint32_t kSurveyedSideBySideLeast = 16384;

}  // namespace

void OrderBuild(AreaOrder* order, FileRecord* const* records, uint32_t count) {
  BlockSurvey survey = {records, count, false, {}, {}, 0, 0};
  if (count < kSurveyedSideBySideLeast) {
    SurveyBlock(&survey, 0, 2);
  } else {
    RunSideBySide(2, 1, SurveyBlock, &survey);
  }
  if (!survey.sorted) {
    BuildTree(order, records, count);
  } else {
    OrderClear(order);
    order->sorted = true;
    order->flat = records;
    order->flatCount = count;
    order->outOfPlace.swap(survey.outOfPlace);
  }
  order->slots = std::move(survey.index);
  order->slotCount = survey.slotCount;
  order->idBits = survey.idBits;
  order->slotsTaken = count;
}

void OrderAddSorted(AreaOrder* order, FileRecord* record) {
  ++order->changes;
  if (order->pendingCount == order->pendingRoom) {
    // Doubled: the room not yet taken is never touched, so it costs no memory.
    uint32_t room = order->pendingRoom < 1024 ? 1024 : order->pendingRoom * 2;
    void* grown = ReallocateOrExit(order->pending.release(), sizeof(FileRecord*) * room);
    order->pending.reset(static_cast<FileRecord**>(grown));
    order->pendingRoom = room;
  }
  order->pending[order->pendingCount++] = record;
  IndexPut(order, static_cast<int>(order->flatCount + order->pendingCount - 1));
}

void OrderSettle(AreaOrder* order) {
  if (!order->sorted) return;
  std::vector<FileRecord*> merged(OrderCount(order));
  OrderCollect(order, merged.data());
  BuildTree(order, merged.data(), static_cast<uint32_t>(merged.size()));
  BuildIndex(&order->slots, &order->slotCount, &order->idBits, merged.data(), static_cast<uint32_t>(merged.size()));
  order->slotsTaken = static_cast<uint32_t>(merged.size());
}

namespace {

// The record's key is (name, size): the size first, then the name byte for
// byte (a file found again has its stored case), only then without regard to case.
bool KeyIs(const FileRecord* record, const char* name, uint32_t size) {
  if (record->size != size) return false;
  const char* stored = FileLongName(*record);
  return std::strcmp(stored, name) == 0 || CompareNoCase(stored, name) == 0;
}

// The first id from the key's first slot on whose slot carries the key's
// hash bits, or -1; probes at most limit slots.
int FirstCandidate(const AreaOrder* order, uint32_t hash, int limit) {
  uint32_t count = order->slotCount;
  uint32_t slot = HomeSlot(count, hash);
  uint32_t tag = SlotTag(order->idBits, hash);
  for (int value; limit > 0 && (value = order->slots[slot]) != kEmptySlot; --limit) {
    if (value >= 0 && static_cast<uint32_t>(value) >> order->idBits == tag) return SlotId(order->idBits, value);
    slot = slot + 1 == count ? 0 : slot + 1;
  }
  return -1;
}

int FindByHash(const AreaOrder* order, const char* name, uint32_t size, uint32_t hash) {
  uint32_t count = order->slotCount;
  uint32_t slot = HomeSlot(count, hash);
  uint32_t tag = SlotTag(order->idBits, hash);
  for (int value; (value = order->slots[slot]) != kEmptySlot;) {
    if (value >= 0 && static_cast<uint32_t>(value) >> order->idBits == tag) {
      int id = SlotId(order->idBits, value);
      if (KeyIs(RecordOfId(order, id), name, size)) return id;
    }
    slot = slot + 1 == count ? 0 : slot + 1;
  }
  return -1;
}

// Where the record an index id stands for is kept: a tree node or a place
// in flat or pending.
const void* PlaceOfId(const AreaOrder* order, int id) {
  if (!order->sorted) return &order->nodes[static_cast<size_t>(id)];
  size_t at = static_cast<size_t>(id);
  return at < order->flatCount ? &order->flat[at] : &order->pending[at - order->flatCount];
}

}  // namespace

int OrderFind(const AreaOrder* order, const char* name, uint32_t size) {
  if (order->slotCount == 0) return -1;
  return FindByHash(order, name, size, HashKey(name, size));
}

void OrderFindMany(const AreaOrder* order, const char* const* names, const uint32_t* sizes, int count, int* nodes) {
  if (order->slotCount == 0) {
    for (int i = 0; i < count; ++i) nodes[i] = -1;
    return;
  }
  // A pipeline of lookups kAhead apart: the first slot of one is fetched
  // while the one before it has the place of its likely record fetched, the
  // one before that its record, and the one before that is looked up. The
  // hashes and likely ids wait in rings.
  constexpr int kAhead = 6;
  constexpr int kRing = 32;  // above 3 * kAhead, a power of two
  uint32_t hashes[kRing];
  int candidates[kRing];
  for (int i = 0; i < count + 3 * kAhead; ++i) {
    if (i < count) {
      uint32_t hash = HashKey(names[i], sizes[i]);
      hashes[i % kRing] = hash;
      __builtin_prefetch(&order->slots[HomeSlot(order->slotCount, hash)]);
    }
    int j = i - kAhead;
    if (j >= 0 && j < count) {
      int id = FirstCandidate(order, hashes[j % kRing], 16);
      candidates[j % kRing] = id;
      if (id >= 0) __builtin_prefetch(PlaceOfId(order, id));
    }
    int k = i - 2 * kAhead;
    if (k >= 0 && k < count) {
      int id = candidates[k % kRing];
      if (id >= 0) {
        const char* record = reinterpret_cast<const char*>(RecordOfId(order, id));
        __builtin_prefetch(record);
        __builtin_prefetch(record + 64);
      }
    }
    int m = i - 3 * kAhead;
    if (m >= 0 && m < count) nodes[m] = FindByHash(order, names[m], sizes[m], hashes[m % kRing]);
  }
}

uint32_t OrderPosition(const AreaOrder* order, const char* name, uint32_t size) {
  uint32_t index = 0;
  int node = order->root;
  while (node >= 0) {
    const OrderNode& n = order->nodes[node];
    // Nothing in this subtree qualifies, so the answer is just behind it. For sizes equal and
    // names A, C, E with C at the root, D skips A and C and stops at E, index 2.
    if (CompareRecordKey(n.maxRecord, name, size) < 0) return index + n.count;
    if (n.left >= 0 && CompareRecordKey(order->nodes[n.left].maxRecord, name, size) >= 0) {
      node = n.left;
      continue;
    }
    index += Count(order, n.left);
    if (CompareRecordKey(n.record, name, size) >= 0) return index;
    ++index;
    node = n.right;
  }
  return index;
}

uint32_t OrderIndexOf(const AreaOrder* order, int node) {
  uint32_t index = Count(order, order->nodes[node].left);
  for (int parent = order->nodes[node].parent; parent >= 0; parent = order->nodes[parent].parent) {
    // Coming up from a right child, the parent and its left subtree stand before the node; from a
    // left child, nothing is added.
    if (order->nodes[parent].right == node) index += Count(order, order->nodes[parent].left) + 1;
    node = parent;
  }
  return index;
}

void OrderRemove(AreaOrder* order, int node) {
  ++order->changes;
  uint32_t index = OrderIndexOf(order, node);
  IndexDrop(order, node);
  int first, rest, middle, last;
  Split(order, order->root, index, &first, &rest);
  Split(order, rest, 1, &middle, &last);
  SetRoot(order, Merge(order, first, last));
  order->freeNodes.push_back(node);
}

namespace {

// The sorted form's block and its pending records (added, sorted) merged into
// out, from the back: out may be the block itself.
void MergePending(const AreaOrder* order, FileRecord* const* added, size_t addedCount, FileRecord** out) {
  if (out != order->flat) std::copy(order->flat, order->flat + order->flatCount, out);
  size_t from = order->flatCount, taken = addedCount, to = order->flatCount + addedCount;
  size_t place = order->outOfPlace.size();  // of the records out of place, those before from
  while (taken > 0) {
    // The largest block record up to from - 1 decides: an added record goes
    // after it only when it is below none of them.
    while (place > 0 && order->outOfPlace[place - 1].index >= from) --place;
    const FileRecord* largest = nullptr;
    if (from > 0) {
      bool outOfPlace = place > 0 && order->outOfPlace[place - 1].index == from - 1;
      largest = outOfPlace ? order->outOfPlace[place - 1].largestSoFar : out[from - 1];
    }
    if (largest != nullptr && RecordBelow(added[taken - 1], largest)) {
      out[--to] = out[--from];
    } else {
      out[--to] = added[--taken];
    }
  }
}

}  // namespace

void OrderBlockMoved(AreaOrder* order, FileRecord* const* records) {
  if (order->sorted) order->flat = records;
}

void OrderCollect(const AreaOrder* order, FileRecord** out) {
  uint32_t next = 0;
  if (!order->sorted) {
    CollectFrom(order, order->root, out, &next);
    return;
  }
  if (order->pendingCount == 0) {
    if (out != order->flat) std::copy(order->flat, order->flat + order->flatCount, out);
    return;
  }
  std::vector<FileRecord*> added(order->pending.get(), order->pending.get() + order->pendingCount);
  std::sort(added.begin(), added.end(), RecordBelow);
  MergePending(order, added.data(), added.size(), out);
}

void OrderDropIndex(AreaOrder* order) {
  order->slots.reset();
  order->slotCount = 0;
  order->slotsTaken = 0;
}

void OrderTakeAll(AreaOrder* order, FileRecord** out) {
  OrderDropIndex(order);
  if (order->sorted) {
    // The pending ids are no longer looked up, so they may be reordered.
    std::sort(order->pending.get(), order->pending.get() + order->pendingCount, RecordBelow);
    MergePending(order, order->pending.get(), order->pendingCount, out);
  } else {
    OrderCollect(order, out);
  }
  OrderClear(order);
}

FileRecord** OrderTakeNewRecords(AreaOrder* order, uint32_t* room) {
  if (!order->sorted || order->flatCount != 0 || order->pending == nullptr) return nullptr;
  OrderDropIndex(order);
  std::sort(order->pending.get(), order->pending.get() + order->pendingCount, RecordBelow);
  *room = order->pendingRoom;
  FileRecord** taken = order->pending.release();
  OrderClear(order);
  return taken;
}
