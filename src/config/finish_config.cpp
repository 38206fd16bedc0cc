// The post-processing of every configuration load: the areas listed in tosser
// area files are appended to the configured areas, and the console is told how
// it shows. The callers of a load attach the area database heads.
#include <string>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "core/console/console.h"
#include "platform/files.h"

namespace {

constexpr int kTosserRecordSize = 1140;
constexpr int kTagOffset = 0;
constexpr int kDirectoryOffset = 116;

// A length-prefixed string at offset; false when it runs past the record.
bool RecordString(const uint8_t* record, int recordLength, int offset, std::string& text) {
  if (offset >= recordLength) return false;
  int length = record[offset];
  if (offset + 1 + length > recordLength) return false;
  text.assign(reinterpret_cast<const char*>(record) + offset + 1, length);
  return true;
}

void AppendImportedArea(const ConfigLine& tosser, const std::string& tag,
                        const std::string& directory) {
  ConfigLine& area = Config.areas.lines[Config.areas.count];
  std::string mask = directory;
  if (!mask.empty() && mask.back() != '/') mask += '/';
  mask += "*.*";
  area.w[0] = NewConfigText(mask.c_str());
  area.w[1] = NewConfigTextN(tag.data(), static_cast<int>(tag.size()));
  for (int k = 2; k < tosser.wordCount; k++) area.w[k] = NewConfigText(tosser.w[k]);
  area.wordCount = tosser.wordCount > 2 ? tosser.wordCount : 2;
  Config.areas.count++;
}

// Reads exactly one record, or the short last one, within the bytes the file
// still holds; returns its length, 0 at the end.
int ReadRecord(int handle, uint8_t* record, uint32_t& remaining) {
  int wanted = remaining < static_cast<uint32_t>(kTosserRecordSize) ? static_cast<int>(remaining)
                                                                    : kTosserRecordSize;
  int filled = 0;
  while (filled < wanted) {
    int got = FileRead(handle, record + filled, wanted - filled);
    if (got <= 0) break;
    filled += got;
  }
  remaining -= static_cast<uint32_t>(filled);
  return filled;
}

// Hands each usable area of a tosser area file, tag and directory, to onArea;
// damaged records are noted once when noteDamage is set.
template <typename OnArea>
void ReadTosserAreas(const char* areaFile, bool noteDamage, OnArea onArea) {
  int handle = FileOpen(areaFile);
  if (handle == -1) return;
  uint8_t* record = new uint8_t[kTosserRecordSize];
  bool damageNoted = !noteDamage;
  int recordNumber = 0;
  int length;
  // Only the bytes the file holds: a device named by mistake (/dev/zero) has no
  // length and gives no records instead of endless empty ones.
  uint32_t remaining = FileLength(handle);
  while ((length = ReadRecord(handle, record, remaining)) > 0) {
    recordNumber++;
    std::string tag, directory;
    if (!RecordString(record, length, kTagOffset, tag) ||
        (!tag.empty() && !RecordString(record, length, kDirectoryOffset, directory))) {
      if (!damageNoted) NoteDamagedTosserRecord(areaFile, recordNumber);
      damageNoted = true;
      continue;
    }
    if (tag.empty()) continue;
    // Without a directory the area would be the node directory itself.
    if (directory.empty()) {
      if (!damageNoted) NoteDamagedTosserRecord(areaFile, recordNumber);
      damageNoted = true;
      continue;
    }
    onArea(tag, directory);
  }
  delete[] record;
  FileClose(handle);
}

void ImportTosserAreas(const ConfigLine& tosser) {
  if (tosser.wordCount < 2 || tosser.w[1] == nullptr) return;
  int dropped = 0;  // areas beyond the list's room, counted to be told
  ReadTosserAreas(tosser.w[1], true, [&](const std::string& tag, const std::string& directory) {
    if (Config.areas.count >= kAreaListCapacity) {
      dropped++;
      return;
    }
    AppendImportedArea(tosser, tag, directory);
  });
  if (dropped > 0) NoteIgnoredImports(tosser.w[1], dropped, kAreaListCapacity);
  Config.areasLeftOut += dropped;
}

}  // namespace

int CountTosserAreas(const char* areaFile) {
  int count = 0;
  ReadTosserAreas(areaFile, false, [&](const std::string&, const std::string&) { count++; });
  return count;
}

void FinishConfig() {
  for (int t = 0; t < Config.tossers.count; t++) ImportTosserAreas(Config.tossers.lines[t]);
  ConsoleSetVisual(Config.visualMode, Config.fontFile);
}
