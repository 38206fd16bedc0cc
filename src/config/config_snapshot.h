// A copy of Config that can be put back whole: what the editor's Apply keeps
// so that a save that fails leaves the configuration as it was.
#pragma once
#include "config/config.h"

struct ConfigSnapshot {
  ConfigRecord* record = nullptr;  // owns copies of every text
  bool refused = false;            // whether COMPILE would refuse the text it was read from
};

// Copies every value, word and count of Config into snapshot (replacing what
// it held).
void TakeConfigSnapshot(ConfigSnapshot& snapshot);
// Empties Config and gives it the snapshot's values; the snapshot is then empty.
// visualMode is put back too, and so is whether the configuration is refused.
void RestoreConfigSnapshot(ConfigSnapshot& snapshot);
// Frees what the snapshot holds.
void DropConfigSnapshot(ConfigSnapshot& snapshot);
