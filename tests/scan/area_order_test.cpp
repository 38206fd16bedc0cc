// The block order's lookups give what a walk from the first record gives, also
// when the block is not sorted (multi-volume groups stand out of name order).
#include "scan/area_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "scan/area_database.h"

namespace {

uint32_t LinearPosition(const std::vector<FileRecord*>& block, const char* name, uint32_t size) {
  for (uint32_t i = 0; i < block.size(); ++i) {
    if (CompareRecordKey(block[i], name, size) >= 0) return i;
  }
  return static_cast<uint32_t>(block.size());
}

const FileRecord* LinearFind(const std::vector<FileRecord*>& block, const char* name, uint32_t size) {
  for (FileRecord* record : block) {
    if (CompareRecordKey(record, name, size) == 0) return record;
  }
  return nullptr;
}

// OrderFindMany gives for every key (each name at sizes 0 to 2) the node
// OrderFind gives, in batches and across them.
void ExpectFindManyAsFind(const AreaOrder& order, const std::vector<const char*>& names) {
  std::vector<const char*> keys;
  std::vector<uint32_t> sizes;
  for (const char* name : names) {
    for (uint32_t size = 0; size < 3; ++size) {
      keys.push_back(name);
      sizes.push_back(size);
    }
  }
  std::vector<int> nodes(keys.size(), 12345);
  OrderFindMany(&order, keys.data(), sizes.data(), static_cast<int>(keys.size()), nodes.data());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(nodes[i], OrderFind(&order, keys[i], sizes[i])) << keys[i] << " " << sizes[i];
  }
}

// The first record is the first match of its own key.
void RemoveFirst(AreaOrder* order, std::vector<FileRecord*>* block) {
  if (block->empty()) return;
  FileRecord* record = block->front();
  int node = OrderFind(order, FileLongName(*record), record->size);
  ASSERT_EQ(OrderRecord(order, node), record);
  ASSERT_EQ(OrderIndexOf(order, node), 0u);
  OrderRemove(order, node);
  block->erase(block->begin());
  FreeFileRecord(record);
}

TEST(AreaOrderTest, LookupsMatchALinearWalkUnderRandomEdits) {
  const char* names[] = {"abc.rar", "ABC.R00", "abc.r01", "abc.r1", "b", "B", "c.txt", "\x80\xA0"};
  std::mt19937 random(7);
  AreaOrder order;
  std::vector<FileRecord*> block;
  // A stored block as loaded: appended in order, equal keys possible.
  for (int i = 0; i < 60; ++i) {
    const char* name = names[random() % 8];
    FileRecord* record = NewFileRecord(name, StringLength(name), "", 0, "", 0);
    record->size = random() % 3;
    OrderInsert(&order, static_cast<uint32_t>(block.size()), record);
    block.push_back(record);
  }
  for (int step = 0; step < 20000; ++step) {
    const char* name = names[random() % 8];
    uint32_t size = random() % 3;
    int action = random() % 10;
    // SCAN inserts only keys it did not find (a group removes equal keys first).
    if (action < 7 && OrderFind(&order, name, size) >= 0) action = 7;
    if (action < 5) {  // insert where SCAN would
      uint32_t position = OrderPosition(&order, name, size);
      ASSERT_EQ(position, LinearPosition(block, name, size)) << step;
      FileRecord* record = NewFileRecord(name, StringLength(name), "", 0, "", 0);
      record->size = size;
      OrderInsert(&order, position, record);
      block.insert(block.begin() + position, record);
    } else if (action < 7) {  // out of order, as a volume group's later parts
      uint32_t position = static_cast<uint32_t>(random() % (block.size() + 1));
      FileRecord* record = NewFileRecord(name, StringLength(name), "", 0, "", 0);
      record->size = size;
      OrderInsert(&order, position, record);
      block.insert(block.begin() + position, record);
    } else if (action < 9) {
      int node = OrderFind(&order, name, size);
      const FileRecord* expected = LinearFind(block, name, size);
      ASSERT_EQ(node < 0 ? nullptr : OrderRecord(&order, node), expected) << step;
      if (node >= 0) {
        ASSERT_EQ(block[OrderIndexOf(&order, node)], expected);
      }
    } else {
      RemoveFirst(&order, &block);
    }
    // Keep the block small enough for the linear model to stay quick.
    while (block.size() > 300) RemoveFirst(&order, &block);
    ASSERT_EQ(OrderCount(&order), block.size());
    if (step % 1000 == 0) ExpectFindManyAsFind(order, {std::begin(names), std::end(names)});
  }
  std::vector<FileRecord*> collected(OrderCount(&order));
  OrderCollect(&order, collected.data());
  EXPECT_EQ(collected, block);
  for (FileRecord* record : block) FreeFileRecord(record);
}

// A stored block put in at once gives, in its tree form, the tree of
// appending it record by record (so every later edit goes the same way), and
// its lookups find the first equal key in block order.
TEST(AreaOrderTest, BuildingAStoredBlockGivesTheTreeOfAppendingIt) {
  const char* names[] = {"abc.rar", "ABC.RAR", "abc.r01", "b", "B", "c.txt", "\x80\xA0", "long name.zip"};
  // Large blocks (one sorted, one not) of distinct names, as a real area's.
  for (uint32_t count : {0u, 1u, 2u, 60u, 3000u, 20000u, 20001u}) {
    SCOPED_TRACE(count);
    std::mt19937 random(count);
    std::vector<FileRecord*> block;
    for (uint32_t i = 0; i < count; ++i) {
      std::string distinct = "f" + std::to_string(count == 20000u ? 100000 + i : 200000 - i);
      const char* name = count < 20000u ? names[random() % 8] : distinct.c_str();
      FileRecord* record = NewFileRecord(name, StringLength(name), "", 0, "", 0);
      record->size = count < 20000u ? random() % 3 : 0;
      block.push_back(record);
    }
    AreaOrder appended;
    for (uint32_t i = 0; i < count; ++i) OrderInsert(&appended, i, block[i]);
    AreaOrder built;
    OrderBuild(&built, block.data(), count);
    if (count >= 20000u) {
      EXPECT_EQ(built.sorted, count == 20000u);
      for (FileRecord* record : block) {
        int node = OrderFind(&built, FileLongName(*record), record->size);
        ASSERT_GE(node, 0) << FileLongName(*record);
        ASSERT_EQ(OrderRecord(&built, node), record) << FileLongName(*record);
      }
    }
    OrderSettle(&built);  // a sorted block (a short one may be) into its tree form
    ASSERT_EQ(built.root, appended.root);
    ASSERT_EQ(built.seed, appended.seed);
    ASSERT_EQ(built.nodes.size(), appended.nodes.size());
    for (size_t n = 0; n < built.nodes.size(); ++n) {
      const OrderNode& a = built.nodes[n];
      const OrderNode& b = appended.nodes[n];
      ASSERT_EQ(a.record, b.record) << n;
      ASSERT_EQ(a.maxRecord, b.maxRecord) << n;
      ASSERT_EQ(a.left, b.left) << n;
      ASSERT_EQ(a.right, b.right) << n;
      ASSERT_EQ(a.parent, b.parent) << n;
      ASSERT_EQ(a.priority, b.priority) << n;
      ASSERT_EQ(a.count, b.count) << n;
    }
    // Sized for its records at once: never larger than the index grown one by one.
    EXPECT_LE(built.slotCount, appended.slotCount);
    EXPECT_EQ(built.slotsTaken, appended.slotsTaken);
    for (const char* name : names) {
      for (uint32_t size = 0; size < 3; ++size) {
        int node = OrderFind(&built, name, size);
        const FileRecord* expected = LinearFind(block, name, size);
        EXPECT_EQ(node < 0 ? nullptr : OrderRecord(&built, node), expected) << name << " " << size;
      }
    }
    ExpectFindManyAsFind(built, {std::begin(names), std::end(names)});
    // The next record goes in as it would have.
    FileRecord* extra = NewFileRecord("b", 1, "", 0, "", 0);
    uint32_t position = OrderPosition(&built, "b", 7);
    EXPECT_EQ(position, LinearPosition(block, "b", 7));
    OrderInsert(&built, position, extra);
    block.insert(block.begin() + position, extra);
    std::vector<FileRecord*> collected(OrderCount(&built));
    OrderCollect(&built, collected.data());
    EXPECT_EQ(collected, block);
    for (FileRecord* record : block) FreeFileRecord(record);
  }
}

}  // namespace

namespace {

// A sorted block takes new records without placing them (as SCAN takes the
// single files of a first SCAN) and, settled or collected, is the block that
// inserting each at its position makes; a volume group's part settles it and
// the rest goes record by record, as before.
//
// A stored block may hold groups stored earlier, their later parts below the
// first: new names that sort among the parts go where insertion puts them.
TEST(AreaOrderTest, SortedBlockPlacesWaitingRecordsAsInsertionWould) {
  std::mt19937 random(11);
  bool nearGroups = false;
  auto name = [&random, &nearGroups](int directory) {
    if (nearGroups && random() % 2) {
      // Beside a stored name or among the parts of a stored group.
      static const char* const kTails[] = {"", ".r", ".r00", ".r005", ".r01", ".ra", ".rar", ".rb", ".q"};
      return "s" + std::to_string(100 + random() % 40) + kTails[random() % 9];
    }
    // Names of several directories interleave; some differ only in case.
    std::string text = (random() % 2 ? "F" : "f") + std::to_string(random() % 500);
    return text + (directory % 2 ? ".TXT" : ".txt");
  };
  for (int round = 0; round < 4; ++round) {
    bool withGroup = round % 2 == 1;
    bool storedGroups = round >= 2;
    nearGroups = storedGroups;
    SCOPED_TRACE(std::string(withGroup ? "a group on the way" : "single files") +
                 (storedGroups ? ", stored groups" : ""));
    std::vector<FileRecord*> stored;  // a sorted stored block
    for (int i = 0; i < 40; ++i) {
      std::string text = "s" + std::to_string(100 + i);
      stored.push_back(NewFileRecord(text.c_str(), StringLength(text.c_str()), "", 0, "", 0));
      // A group as SCAN stores it: its first volume, then the parts below it.
      for (const char* part : {".rar", ".r00", ".r01"}) {
        if (!storedGroups || i % 9 != 4) break;
        std::string volume = text + part;
        stored.push_back(NewFileRecord(volume.c_str(), StringLength(volume.c_str()), "", 0, "", 0));
      }
    }
    AreaOrder waiting, placed;
    OrderBuild(&waiting, stored.data(), static_cast<uint32_t>(stored.size()));
    OrderBuild(&placed, stored.data(), static_cast<uint32_t>(stored.size()));
    OrderSettle(&placed);  // the tree form, where OrderPosition holds from the first record on
    ASSERT_TRUE(waiting.sorted);
    std::vector<FileRecord*> made;
    for (int directory = 0; directory < 6; ++directory) {
      for (int k = 0; k < 80; ++k) {
        std::string text = name(directory);
        uint32_t size = random() % 3;
        if (OrderFind(&placed, text.c_str(), size) >= 0) {
          ASSERT_GE(OrderFind(&waiting, text.c_str(), size), 0) << text;
          continue;
        }
        FileRecord* a = NewFileRecord(text.c_str(), StringLength(text.c_str()), "", 0, "", 0);
        FileRecord* b = NewFileRecord(text.c_str(), StringLength(text.c_str()), "", 0, "", 0);
        a->size = b->size = size;
        made.push_back(a);
        made.push_back(b);
        bool part = withGroup && directory == 3 && k == 40;
        if (waiting.sorted && !part) {
          OrderAddSorted(&waiting, a);
        } else {
          OrderSettle(&waiting);
          OrderInsert(&waiting, part ? 0 : OrderPosition(&waiting, text.c_str(), size), a);
        }
        OrderInsert(&placed, part ? 0 : OrderPosition(&placed, text.c_str(), size), b);
      }
    }
    EXPECT_EQ(waiting.sorted, !withGroup);
    std::vector<std::string> keys;
    for (int i = 0; i < 500; i += 7) keys.push_back("f" + std::to_string(i) + (i % 2 ? ".TXT" : ".txt"));
    keys.push_back("s120");
    std::vector<const char*> keyNames;
    for (const std::string& key : keys) keyNames.push_back(key.c_str());
    ExpectFindManyAsFind(waiting, keyNames);
    ASSERT_EQ(OrderCount(&waiting), OrderCount(&placed));
    std::vector<FileRecord*> fromWaiting(OrderCount(&waiting)), fromPlaced(OrderCount(&placed));
    OrderCollect(&waiting, fromWaiting.data());
    OrderCollect(&placed, fromPlaced.data());
    if (waiting.sorted) {
      // Taken into its own stored block, moved to a table with room for all.
      std::vector<FileRecord*> table(stored);
      table.resize(OrderCount(&waiting));
      OrderBlockMoved(&waiting, table.data());
      OrderTakeAll(&waiting, table.data());
      EXPECT_EQ(table, fromWaiting);
      EXPECT_EQ(OrderCount(&waiting), 0u);
    }
    for (size_t i = 0; i < fromPlaced.size(); ++i) {
      ASSERT_EQ(CompareRecordKey(fromWaiting[i], FileLongName(*fromPlaced[i]), fromPlaced[i]->size), 0) << i;
      ASSERT_STREQ(FileLongName(*fromWaiting[i]), FileLongName(*fromPlaced[i])) << i;  // the same case too
    }
    for (FileRecord* record : stored) FreeFileRecord(record);
    for (FileRecord* record : made) FreeFileRecord(record);
  }
}

// The index grows past the size it was built at, in the sorted form (new
// records waiting) and in the tree form (a stored block with equal keys,
// records inserted where they sort): every record is still found, the first
// of equal keys in block order, and the index stays at most four fifths full.
TEST(AreaOrderTest, AGrownIndexFindsEveryRecordAndTheFirstOfEqualKeys) {
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted form" : "tree form");
    std::vector<FileRecord*> stored, added;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("s" + std::to_string(100000 + i) + ".zip");
    for (const std::string& name : names) stored.push_back(NewFileRecord(name.c_str(), StringLength(name.c_str()), "", 0, "", 0));
    if (!sorted) {
      // Each name twice: the first copy stands before the second in the block.
      for (const std::string& name : names)
        stored.push_back(NewFileRecord(name.c_str(), StringLength(name.c_str()), "x", 1, "", 0));
    }
    AreaOrder order;
    OrderBuild(&order, stored.data(), static_cast<uint32_t>(stored.size()));
    ASSERT_EQ(order.sorted, sorted);
    size_t builtSlots = order.slotCount;
    for (int i = 0; i < 20000; ++i) {
      std::string name = "n" + std::to_string(i * 7919 % 20000) + ".txt";
      FileRecord* record = NewFileRecord(name.c_str(), StringLength(name.c_str()), "", 0, "", 0);
      added.push_back(record);
      if (sorted) {
        OrderAddSorted(&order, record);
      } else {
        OrderInsert(&order, OrderPosition(&order, name.c_str(), 0), record);
      }
      EXPECT_LE(static_cast<uint64_t>(order.slotsTaken) * 5, static_cast<uint64_t>(order.slotCount) * 4);
    }
    EXPECT_GT(order.slotCount, builtSlots);
    for (size_t i = 0; i < names.size(); ++i) {
      int node = OrderFind(&order, names[i].c_str(), 0);
      ASSERT_GE(node, 0) << names[i];
      ASSERT_EQ(OrderRecord(&order, node), stored[i]) << names[i];
    }
    for (FileRecord* record : added) {
      int node = OrderFind(&order, FileLongName(*record), 0);
      ASSERT_GE(node, 0) << FileLongName(*record);
      ASSERT_EQ(OrderRecord(&order, node), record);
    }
    std::vector<const char*> probes = {"s100000.zip", "S102999.ZIP", "n19999.txt", "absent", "n20000.txt"};
    EXPECT_EQ(OrderFind(&order, "absent", 0), -1);
    EXPECT_EQ(OrderFind(&order, "s100000.zip", 1), -1);
    ExpectFindManyAsFind(order, probes);
    OrderClear(&order);
    for (FileRecord* record : stored) FreeFileRecord(record);
    for (FileRecord* record : added) FreeFileRecord(record);
  }
}

}  // namespace
