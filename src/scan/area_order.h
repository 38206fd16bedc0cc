// The records of the area being scanned, in block order, with the lookups SCAN
// needs in logarithmic time instead of a walk over the whole block:
//  - the record with a given name (without regard to case) and size, wherever
//    it stands (the parts of a multi-volume group stand out of name order);
//  - the insertion position: the first record that is not below the entry by
//    name, then size. Kept exact also when the block is not fully sorted, by
//    searching over the largest record of each subtree.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

struct FileRecord;

struct OrderNode {
  FileRecord* record;
  FileRecord* maxRecord;  // largest record of the subtree by name, then size
  int left, right, parent;
  uint32_t priority;
  uint32_t count;  // records in the subtree
};

// A table made with malloc (as the area's table of records is), grown by
// realloc: a large one is moved by the host without a copy, old and new never
// held at once.
struct FreeTable {
  void operator()(void* table) const { std::free(table); }
};

struct AreaOrder {
  std::vector<OrderNode> nodes;
  std::vector<int> freeNodes;
  int root = -1;
  uint32_t seed = 0x9E3779B9u;
  // Key index by name and size: -1 empty, -2 removed, else a node id in the
  // low idBits and bits of the key's hash above them.
  std::unique_ptr<int[], FreeTable> slots;
  uint32_t slotCount = 0;
  uint32_t slotsTaken = 0;
  uint32_t idBits = 0;
  // Sorted form: the block is sorted by key but for a few records that stand
  // below one before them (the later parts of a multi-volume group), and
  // nothing was put out of that order. It needs no tree: the block is kept as
  // it is (flat) and new records wait in pending, found by OrderFind through
  // ids flat then pending, because placing them all at once where they sort
  // gives the order that inserting each at its OrderPosition gives. A new
  // record goes before the first block record not below it, which is the
  // first whose largest record up to there is not below it: outOfPlace holds
  // that largest record at each place where it is not the block's own.
  bool sorted = false;
  struct OutOfPlace {
    uint32_t index;
    const FileRecord* largestSoFar;
  };
  std::vector<OutOfPlace> outOfPlace;
  // The stored block as its caller holds it, not copied (a million records):
  // it stays as it is until the order is cleared, settled or collected, and
  // a table that moved says so (OrderBlockMoved).
  FileRecord* const* flat = nullptr;
  uint32_t flatCount = 0;
  std::unique_ptr<FileRecord*[], FreeTable> pending;
  uint32_t pendingCount = 0;
  uint32_t pendingRoom = 0;
  uint32_t changes = 0;  // counts every change, so a lookup made earlier can be trusted
};

void OrderClear(AreaOrder* order);
// Records in the order, those waiting in pending included.
uint32_t OrderCount(const AreaOrder* order);
// The order of a stored block as it is: the sorted form for a block sorted
// but for a few records out of place (see sorted), else the tree and index
// that putting the records one by one at the end gives; in linear time.
void OrderBuild(AreaOrder* order, FileRecord* const* records, uint32_t count);
// The record of a node OrderFind or OrderInsert gave.
FileRecord* OrderRecord(const AreaOrder* order, int node);
// Puts record at index (0 .. count) of the tree form (a sorted order is put
// into it first, OrderSettle); returns its node.
int OrderInsert(AreaOrder* order, uint32_t index, FileRecord* record);
// The sorted form only: record, whose key is in no record yet, waits in pending.
void OrderAddSorted(AreaOrder* order, FileRecord* record);
// Puts a sorted order, its pending records where they sort, into the tree form
// that OrderPosition, OrderIndexOf, OrderInsert and OrderRemove work on.
void OrderSettle(AreaOrder* order);
// The node of the first record (in block order) with this name and size, or -1.
int OrderFind(const AreaOrder* order, const char* name, uint32_t size);
// OrderFind of count names and sizes at once into nodes: the memory each
// lookup reads is fetched ahead for the next ones, so that their cache misses
// overlap instead of following one another.
void OrderFindMany(const AreaOrder* order, const char* const* names, const uint32_t* sizes, int count, int* nodes);
// Index of the first record not below (name, size); the count when there is none.
uint32_t OrderPosition(const AreaOrder* order, const char* name, uint32_t size);
uint32_t OrderIndexOf(const AreaOrder* order, int node);
// Takes the node out of the order; the record itself is left to the caller.
void OrderRemove(AreaOrder* order, int node);
// The sorted form's stored block now lies at records: its table was moved
// (reallocated), the records in it the same.
void OrderBlockMoved(AreaOrder* order, FileRecord* const* records);
// Copies the records in block order to out (OrderCount slots), the pending
// ones where they sort. out may be the sorted form's own stored block when it
// has room for them all.
void OrderCollect(const AreaOrder* order, FileRecord** out);
// The same, then clears the order: the index goes first and the pending
// records are sorted where they are, so no copy of them is made.
void OrderTakeAll(AreaOrder* order, FileRecord** out);
// A sorted order without a stored block (every record is new): its pending
// records sorted where they lie and their table handed over (room slots, to
// be freed with std::free), the order cleared; nullptr for any other order.
FileRecord** OrderTakeNewRecords(AreaOrder* order, uint32_t* room);
// Lets the index go (nothing is looked up any more): its room serves what
// comes next. The order keeps its records.
void OrderDropIndex(AreaOrder* order);
// Orders records by name (CompareNoCase), then size.
int CompareRecordKey(const FileRecord* record, const char* name, uint32_t size);
