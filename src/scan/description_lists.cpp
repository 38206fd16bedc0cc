// The files.bbs and descript.ion lists of the directories SCAN walks: a list
// is read whole once, its entries indexed by name; it is kept while the walk
// is in its directory, and until the end of the SCAN when a later area walks
// that directory again.
#include "scan/description_lists.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/process/start_dir.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan_walk.h"

namespace {

// A list is read up to this size; what lies beyond is not looked at.
constexpr uint32_t kLongestListText = 64u << 20;
constexpr int kReadPiece = 1 << 20;
const char* const kListFileNames[] = {"files.bbs", "descript.ion"};

struct DescriptionList {
  ListFormat format;
  std::string directory;
  std::vector<char> text;
  uint32_t length = 0;
  std::vector<ListEntry> entries;
  std::vector<int32_t> slots;  // entry index, -1 empty; the size is a power of two
};

DescriptionList* currentLists[2] = {};  // one of each format: the walk's directory
std::unordered_map<std::string, DescriptionList*> keptLists;  // by format letter and directory

std::string KeptKey(ListFormat format, const std::string& directory) {
  return (format == ListFormat::kFilesBbs ? "B" : "I") + directory;
}

int FormatIndex(ListFormat format) { return format == ListFormat::kFilesBbs ? 0 : 1; }

uint32_t HashName(const char* name, uint32_t length) {
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < length; ++i) hash = (hash ^ FoldCase(static_cast<uint8_t>(name[i]))) * 16777619u;
  return hash;
}

bool SameName(const char* a, uint32_t aLength, const char* b, uint32_t bLength) {
  if (aLength != bLength) return false;
  for (uint32_t i = 0; i < aLength; ++i) {
    if (FoldCase(static_cast<uint8_t>(a[i])) != FoldCase(static_cast<uint8_t>(b[i]))) return false;
  }
  return true;
}

// The slot of the name: its entry, or the empty slot where it would go.
uint32_t SlotOf(const DescriptionList& list, const char* name, uint32_t length) {
  uint32_t mask = static_cast<uint32_t>(list.slots.size()) - 1;
  for (uint32_t slot = HashName(name, length) & mask;; slot = (slot + 1) & mask) {
    int32_t index = list.slots[slot];
    if (index < 0) return slot;
    const ListEntry& entry = list.entries[static_cast<size_t>(index)];
    if (SameName(list.text.data() + entry.nameStart, entry.nameLength, name, length)) return slot;
  }
}

void ReadListText(const char* path, DescriptionList* list) {
  int handle = LongFileOpen(path);
  if (handle == -1) return;
  uint32_t size = FileLength(handle);
  // Room for the list as long as it is now and one byte more, so that the
  // read that finds its end needs no larger buffer: a list of tens of
  // megabytes is held once, not in a buffer grown to twice its size. Only a
  // list that grows while it is read takes more.
  list->text.resize(static_cast<size_t>(size < kLongestListText ? size : kLongestListText) + 1);
  uint32_t length = 0;
  while (length < kLongestListText) {
    if (length == list->text.size()) list->text.resize(length + static_cast<size_t>(kReadPiece));
    size_t room = list->text.size() - length;
    if (room > kLongestListText - length) room = kLongestListText - length;
    int piece = room < static_cast<size_t>(kReadPiece) ? static_cast<int>(room) : kReadPiece;
    int got = FileRead(handle, list->text.data() + length, piece);
    if (got <= 0) break;
    length += static_cast<uint32_t>(got);
  }
  FileClose(handle);
  list->text.resize(length);
  char* text = list->text.data();
  length = ListTextLength(text, length);
  // A list written on a UTF-8 host is read as CP866, like the other description texts.
  if (length >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF') {
    text[0] = text[1] = text[2] = '\n';  // an empty line: no entry, and no offset moves
  }
  if (IsMultibyteUtf8(text, static_cast<int>(length))) {
    length = static_cast<uint32_t>(Utf8BytesToCp866(text, static_cast<int>(length), text));
  }
  list->length = length;
}

// At most one entry a line: the entries' table is made at its size at once
// instead of doubled as it fills, which for a list of a million lines would
// hold the old and the new table together.
size_t MostEntries(const DescriptionList& list) {
  size_t lines = 1;
  const char* at = list.text.data();
  const char* end = at + list.length;
  while (at < end) {
    const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (feed == nullptr) break;
    ++lines;
    at = feed + 1;
  }
  return lines;
}

void IndexEntries(DescriptionList* list) {
  list->entries.reserve(MostEntries(*list));
  ListEntry entry;
  for (uint32_t at = 0; NextListEntry(list->format, list->text.data(), list->length, &at, &entry);) {
    list->entries.push_back(entry);
  }
  size_t slots = 16;
  while (slots < 2 * list->entries.size()) slots *= 2;
  list->slots.assign(slots, -1);
  for (size_t i = 0; i < list->entries.size(); ++i) {
    const ListEntry& e = list->entries[i];
    uint32_t slot = SlotOf(*list, list->text.data() + e.nameStart, e.nameLength);
    if (list->slots[slot] < 0) list->slots[slot] = static_cast<int32_t>(i);  // the first entry counts
  }
}

DescriptionList* ReadList(ListFormat format, const char* directory) {
  DescriptionList* list = new DescriptionList;
  list->format = format;
  list->directory = directory;
  std::string path = list->directory + kListFileNames[FormatIndex(format)];
  ReadListText(path.c_str(), list);
  IndexEntries(list);
  return list;
}

// The absolute directory an area's walk starts in, as SCAN forms it.
std::string AreaRoot(int areaIndex) {
  const char* path = areaItems[areaIndex]->paths[0] ? areaItems[areaIndex]->paths[0] : "";
  std::string root;
  if (path[0] != '/') {
    root = startDir;
    if (root.empty() || root.back() != '/') root += '/';
  }
  std::string whole = path;
  size_t slash = whole.rfind('/');
  if (slash != std::string::npos) root += whole.substr(0, slash + 1);
  return root;
}

bool LaterAreaWalks(const std::string& directory) {
  for (int a = scanAreaIndex + 1; a < areaItemCount; ++a) {
    if (areaItems[a] == nullptr) continue;
    std::string root = AreaRoot(a);
    if (directory.compare(0, root.size(), root) == 0) return true;
  }
  return false;
}

// The list of the walk's previous directory: kept for a later area, or freed.
void RetireList(DescriptionList* list) {
  if (list == nullptr) return;
  if (LaterAreaWalks(list->directory)) keptLists[KeptKey(list->format, list->directory)] = list;
  else delete list;
}

DescriptionList* ListFor(ListFormat format, const char* directory) {
  DescriptionList*& current = currentLists[FormatIndex(format)];
  if (current != nullptr && current->directory == directory) return current;
  RetireList(current);
  current = nullptr;
  auto kept = keptLists.find(KeptKey(format, directory));
  if (kept != keptLists.end()) {
    current = kept->second;
    keptLists.erase(kept);
    return current;
  }
  current = ReadList(format, directory);
  return current;
}

}  // namespace

int FindListedDescription(ListFormat format, const char* directory, const char* name, char* out,
                          int capacity) {
  if (capacity > 0) out[0] = 0;
  DescriptionList* list = ListFor(format, directory);
  if (list->entries.empty()) return 0;
  int32_t index = list->slots[SlotOf(*list, name, static_cast<uint32_t>(StringLength(name)))];
  if (index < 0) return 0;
  ListEntryDescription(format, list->text.data(), list->length, list->entries[static_cast<size_t>(index)], out,
                       capacity);
  return 1;
}

void ForgetListedDescriptions() {
  for (DescriptionList*& list : currentLists) {
    delete list;
    list = nullptr;
  }
  for (auto& kept : keptLists) delete kept.second;
  keptLists.clear();
}
