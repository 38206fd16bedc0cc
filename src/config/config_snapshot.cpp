// Deep copies of the configuration record.
#include "config/config_snapshot.h"

#include "config/config_files.h"
#include "config/config_notices.h"

namespace {

char* CopyText(const char* text) { return text != nullptr ? NewConfigText(text) : nullptr; }

// Every slot of a record's texts, as the reset sweeps them.
template <typename Visit>
void ForEachText(ConfigRecord& record, Visit visit) {
  for (const SingleKey& single : kSingleKeys) visit(record.*single.field);
  for (char*& word : record.params) visit(word);
  for (const ListKey& listKey : kListKeys)
    for (ConfigLine& line : (record.*listKey.list).lines)
      for (char*& word : line.w) visit(word);
}

void FreeRecordTexts(ConfigRecord& record) {
  ForEachText(record, [](char*& text) { FreeConfigText(text); });
}

}  // namespace

void TakeConfigSnapshot(ConfigSnapshot& snapshot) {
  DropConfigSnapshot(snapshot);
  snapshot.record = new ConfigRecord(Config);  // counts and pointers, then the texts
  snapshot.refused = ConfigRefused();
  ForEachText(*snapshot.record, [](char*& text) { text = CopyText(text); });
}

void RestoreConfigSnapshot(ConfigSnapshot& snapshot) {
  if (snapshot.record == nullptr) return;
  ResetConfig();
  Config = *snapshot.record;  // the texts change owner
  SetConfigRefused(snapshot.refused);
  delete snapshot.record;
  snapshot.record = nullptr;
}

void DropConfigSnapshot(ConfigSnapshot& snapshot) {
  if (snapshot.record == nullptr) return;
  FreeRecordTexts(*snapshot.record);
  delete snapshot.record;
  snapshot.record = nullptr;
}
