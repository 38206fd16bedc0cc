// The block order of the area being scanned: a randomized balanced tree by
// position (each node knows its subtree's size and largest record) and a hash
// index by name and size.
#include "scan/area_order.h"

#include <algorithm>
#include <cstring>

#include "platform/strings.h"
#include "platform/work_pool.h"
#include "scan/area_database.h"

namespace {

uint32_t Count(const AreaOrder* order, int node) { return node < 0 ? 0 : order->nodes[node].count; }

int CompareRecords(const FileRecord* a, const FileRecord* b) {
  return CompareRecordKey(a, FileLongName(*b), b->size);
}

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
  if (root >= 0) order->nodes[root].parent = -1;
}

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
  for (const char* p = name; *p; ++p) hash = (hash ^ FoldCase(static_cast<uint8_t>(*p))) * 16777619u;
  return (hash ^ size) * 2654435761u;
}

void IndexPut(AreaOrder* order, int node);

// The record an index id stands for: a tree node, or in the sorted form a
// place in flat and then in pending.
const FileRecord* RecordOfId(const AreaOrder* order, int id) {
  if (!order->sorted) return order->nodes[id].record;
  size_t at = static_cast<size_t>(id);
  return at < order->flatCount ? order->flat[at] : order->pending[at - order->flatCount];
}

void IndexRebuild(AreaOrder* order, uint32_t slotCount) {
  std::vector<int> old;
  old.swap(order->slots);
  order->slots.assign(slotCount, -1);
  order->slotsTaken = 0;
  // Re-adding in the old probe order keeps equal keys in their first-found order.
  for (int node : old) {
    if (node >= 0) IndexPut(order, node);
  }
}

void IndexPut(AreaOrder* order, int node) {
  if ((order->slotsTaken + 1) * 2 > order->slots.size()) {
    uint32_t size = order->slots.empty() ? 1024 : static_cast<uint32_t>(order->slots.size());
    while ((OrderCount(order) + 1) * 2 > size) size *= 2;  // at most half full
    IndexRebuild(order, size);
  }
  const FileRecord* record = RecordOfId(order, node);
  uint32_t mask = static_cast<uint32_t>(order->slots.size()) - 1;
  uint32_t slot = HashKey(FileLongName(*record), record->size) & mask;
  while (order->slots[slot] != -1) slot = (slot + 1) & mask;
  order->slots[slot] = node;
  ++order->slotsTaken;
}

void IndexDrop(AreaOrder* order, int node) {
  const FileRecord* record = order->nodes[node].record;
  uint32_t mask = static_cast<uint32_t>(order->slots.size()) - 1;
  uint32_t slot = HashKey(FileLongName(*record), record->size) & mask;
  while (order->slots[slot] != -1) {
    if (order->slots[slot] == node) {
      order->slots[slot] = -2;
      return;
    }
    slot = (slot + 1) & mask;
  }
}

int NewNode(AreaOrder* order, FileRecord* record) {
  OrderNode node = {record, record, -1, -1, -1, NextPriority(order), 1};
  if (!order->freeNodes.empty()) {
    int id = order->freeNodes.back();
    order->freeNodes.pop_back();
    order->nodes[id] = node;
    return id;
  }
  order->nodes.push_back(node);
  return static_cast<int>(order->nodes.size()) - 1;
}

// The slot count the index reaches when count records are put one by one.
uint32_t IndexSizeAfter(uint32_t count) {
  uint32_t size = 0;
  for (uint32_t taken = 0; taken < count; ++taken) {
    if ((taken + 1) * 2 <= size) continue;
    if (size == 0) size = 1024;
    while ((taken + 2) * 2 > size) size *= 2;
  }
  return size;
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

bool StrictlySorted(FileRecord* const* records, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    if (!RecordBelow(records[i - 1], records[i])) return false;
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
  order->slots.clear();
  order->slotsTaken = 0;
  order->sorted = false;
  order->flat = nullptr;
  order->flatCount = 0;
  std::vector<FileRecord*>().swap(order->pending);
}

uint32_t OrderCount(const AreaOrder* order) {
  if (order->sorted) return static_cast<uint32_t>(order->flatCount + order->pending.size());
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
  order->nodes.reserve(count);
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
// places) at the size that putting them one by one reaches, filled in block
// order, so equal keys are found in block order; empty for none.
void FillIndex(std::vector<int>* index, FileRecord* const* records, uint32_t count) {
  index->clear();
  if (count == 0) return;
  index->assign(IndexSizeAfter(count), -1);
  // As IndexPut puts them one by one (the index never grows on the way), with
  // the slots of a batch fetched before any of them is filled.
  uint32_t mask = static_cast<uint32_t>(index->size()) - 1;
  constexpr uint32_t kBatch = 32;
  uint32_t slots[kBatch];
  for (uint32_t base = 0; base < count; base += kBatch) {
    uint32_t n = count - base < kBatch ? count - base : kBatch;
    for (uint32_t i = 0; i < n; ++i) {
      const FileRecord* record = records[base + i];
      slots[i] = HashKey(FileLongName(*record), record->size) & mask;
      __builtin_prefetch(&(*index)[slots[i]], 1);
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t slot = slots[i];
      while ((*index)[slot] != -1) slot = (slot + 1) & mask;
      (*index)[slot] = static_cast<int>(base + i);
    }
  }
}

void BuildIndex(AreaOrder* order, FileRecord* const* records, uint32_t count) {
  FillIndex(&order->slots, records, count);
  order->slotsTaken = count;
}

// What OrderBuild finds out of a stored block: whether it is strictly sorted
// (item 0) and its index (item 1), side by side for a large block, as both
// only read the records.
struct BlockSurvey {
  FileRecord* const* records;
  uint32_t count;
  bool sorted;
  std::vector<int> index;
};

void SurveyBlock(void* context, int begin, int end) {
  BlockSurvey* survey = static_cast<BlockSurvey*>(context);
  for (int item = begin; item < end; ++item) {
    if (item == 0) {
      survey->sorted = StrictlySorted(survey->records, survey->count);
    } else {
      FillIndex(&survey->index, survey->records, survey->count);
    }
  }
}

// A smaller block is surveyed on this thread alone.
constexpr uint32_t kSurveyedSideBySideLeast = 16384;

}  // namespace

void OrderBuild(AreaOrder* order, FileRecord* const* records, uint32_t count) {
  BlockSurvey survey = {records, count, false, {}};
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
  }
  order->slots.swap(survey.index);
  order->slotsTaken = count;
}

void OrderAddSorted(AreaOrder* order, FileRecord* record) {
  ++order->changes;
  order->pending.push_back(record);
  IndexPut(order, static_cast<int>(order->flatCount + order->pending.size() - 1));
}

void OrderSettle(AreaOrder* order) {
  if (!order->sorted) return;
  std::vector<FileRecord*> merged(OrderCount(order));
  OrderCollect(order, merged.data());
  BuildTree(order, merged.data(), static_cast<uint32_t>(merged.size()));
  BuildIndex(order, merged.data(), static_cast<uint32_t>(merged.size()));
}

namespace {

// OrderFind from the slot the key hashes to.
// The record's key is (name, size): the size first, then the name byte for
// byte (a file found again has its stored case), only then without regard to case.
bool KeyIs(const FileRecord* record, const char* name, uint32_t size) {
  if (record->size != size) return false;
  const char* stored = FileLongName(*record);
  return std::strcmp(stored, name) == 0 || CompareNoCase(stored, name) == 0;
}

int FindFromSlot(const AreaOrder* order, const char* name, uint32_t size, uint32_t slot) {
  uint32_t mask = static_cast<uint32_t>(order->slots.size()) - 1;
  while (order->slots[slot] != -1) {
    int node = order->slots[slot];
    if (node >= 0 && KeyIs(RecordOfId(order, node), name, size)) return node;
    slot = (slot + 1) & mask;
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
  if (order->slots.empty()) return -1;
  uint32_t mask = static_cast<uint32_t>(order->slots.size()) - 1;
  return FindFromSlot(order, name, size, HashKey(name, size) & mask);
}

void OrderFindMany(const AreaOrder* order, const char* const* names, const uint32_t* sizes, int count, int* nodes) {
  if (order->slots.empty()) {
    for (int i = 0; i < count; ++i) nodes[i] = -1;
    return;
  }
  uint32_t mask = static_cast<uint32_t>(order->slots.size()) - 1;
  // A pipeline of lookups kAhead apart: the slot of one is fetched while the
  // one before it has its place of the record fetched, the one before that
  // its record, and the one before that is looked up. nodes holds each one's
  // slot until its lookup gives the node.
  constexpr int kAhead = 6;
  for (int i = 0; i < count + 3 * kAhead; ++i) {
    if (i < count) {
      nodes[i] = static_cast<int>(HashKey(names[i], sizes[i]) & mask);
      __builtin_prefetch(&order->slots[static_cast<uint32_t>(nodes[i])]);
    }
    int j = i - kAhead;
    if (j >= 0 && j < count) {
      int id = order->slots[static_cast<uint32_t>(nodes[j])];
      if (id >= 0) __builtin_prefetch(PlaceOfId(order, id));
    }
    int k = i - 2 * kAhead;
    if (k >= 0 && k < count) {
      int id = order->slots[static_cast<uint32_t>(nodes[k])];
      if (id >= 0) {
        const char* record = reinterpret_cast<const char*>(RecordOfId(order, id));
        __builtin_prefetch(record);
        __builtin_prefetch(record + 64);
      }
    }
    int m = i - 3 * kAhead;
    if (m >= 0 && m < count) nodes[m] = FindFromSlot(order, names[m], sizes[m], static_cast<uint32_t>(nodes[m]));
  }
}

uint32_t OrderPosition(const AreaOrder* order, const char* name, uint32_t size) {
  uint32_t index = 0;
  int node = order->root;
  while (node >= 0) {
    const OrderNode& n = order->nodes[node];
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

// The sorted form's block and its pending records (sorted) merged into out,
// from the back: out may be the block itself.
void MergePending(const AreaOrder* order, const std::vector<FileRecord*>& added, FileRecord** out) {
  if (out != order->flat) std::copy(order->flat, order->flat + order->flatCount, out);
  size_t from = order->flatCount, taken = added.size(), to = order->flatCount + added.size();
  while (taken > 0) {
    if (from > 0 && RecordBelow(added[taken - 1], out[from - 1])) {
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
  if (order->pending.empty()) {
    if (out != order->flat) std::copy(order->flat, order->flat + order->flatCount, out);
    return;
  }
  std::vector<FileRecord*> added(order->pending);
  std::sort(added.begin(), added.end(), RecordBelow);
  MergePending(order, added, out);
}

void OrderDropIndex(AreaOrder* order) {
  std::vector<int>().swap(order->slots);
  order->slotsTaken = 0;
}

void OrderTakeAll(AreaOrder* order, FileRecord** out) {
  OrderDropIndex(order);
  if (order->sorted) {
    // The pending ids are no longer looked up, so they may be reordered.
    std::sort(order->pending.begin(), order->pending.end(), RecordBelow);
    MergePending(order, order->pending, out);
  } else {
    OrderCollect(order, out);
  }
  OrderClear(order);
}
