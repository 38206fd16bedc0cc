// The configuration record, its key tables, its texts and its reset.
#include "config/config.h"

#include <cstdlib>
#include <cstring>

#include "config/config_files.h"
#include "config/config_notices.h"
#include "platform/memory.h"
#include "platform/strings.h"

// Starts with null texts and zero counts, so the reset that opens the first load has nothing to
// free.
ConfigRecord Config;

// The reset, the text parser and the snapshots reach these fields by looping over this table, so a
// field missing here would be neither freed nor copied.
const SingleKey kSingleKeys[kSingleKeyCount] = {
    {"AreaInfo", &ConfigRecord::areaInfo},   {"AreaTemp", &ConfigRecord::areaTemp},
    {"TempPath", &ConfigRecord::tempPath},   {"DOSShell", &ConfigRecord::dosShell},
    {"LengFile", &ConfigRecord::lengFile},   {"FontFile", &ConfigRecord::fontFile},
    {"CursorFile", &ConfigRecord::cursorFile}, {"LogFile", &ConfigRecord::logFile},
    {"PaperFile", &ConfigRecord::paperFile}, {"PakFile", &ConfigRecord::pakFile},
    {"Visual", &ConfigRecord::visual},
};

const ListKey kListKeys[kListKeyCount] = {
    {"Pack", &ConfigRecord::packs, 10, true, false},
    {"Unpack", &ConfigRecord::unpacks, 10, true, false},
    {"FileList", &ConfigRecord::fileLists, 6, true, false},
    {"Area", &ConfigRecord::areas, 5, true, false},
    {"Tosser", &ConfigRecord::tossers, 5, true, false},
    {"Comment", &ConfigRecord::comments, 2, false, true},
    {"CutComm", &ConfigRecord::cutComms, 1, false, false},
    {"BegList", &ConfigRecord::begLists, 2, false, true},
    {"EndList", &ConfigRecord::endLists, 2, false, true},
    {"BegArea", &ConfigRecord::begAreas, 2, false, true},
    {"CntArea", &ConfigRecord::cntAreas, 2, false, true},
    {"EndArea", &ConfigRecord::endAreas, 2, false, true},
};

// Allocates length + 1 bytes for the closing zero. With length 0 nothing is read from text, and
// the result is an empty string, not null.
char* NewConfigTextN(const char* text, int length) {
  char* copy = static_cast<char*>(AllocateOrExit(static_cast<size_t>(length) + 1));
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

char* NewConfigText(const char* text) { return NewConfigTextN(text, StringLength(text)); }

// Taking the pointer by reference clears the caller's own slot, so freeing the same slot again
// does nothing.
void FreeConfigText(char*& text) {
  std::free(text);
  text = nullptr;
}

// Case does not matter: "vesa" sets 1. Null or another word keeps the earlier mode.
void DeriveVisualMode(const char* visual) {
  if (visual == nullptr) return;
  if (CompareNoCase(visual, "NONE") == 0) Config.visualMode = -1;
  if (CompareNoCase(visual, "TEXT") == 0) Config.visualMode = 0;
  if (CompareNoCase(visual, "VESA") == 0) Config.visualMode = 1;
}

// The length test keeps an empty path from being indexed at -1. Only one slash goes: "/tmp//"
// becomes "/tmp/".
void TrimTempPath() {
  int length = StringLength(Config.tempPath);
  if (length > 0 && Config.tempPath[length - 1] == '/') Config.tempPath[length - 1] = 0;
}

// Every slot is swept, not only those below the counts, so that no text left
// behind by an editor that shrank a list leaks or survives into the next load.
// A slot already empty is only read: the lists' thousands of unused lines stay
// untouched zero pages instead of a megabyte every command would pay for.
void ResetConfig() {
  for (const SingleKey& single : kSingleKeys) FreeConfigText(Config.*single.field);
  for (char*& word : Config.params) FreeConfigText(word);
  Config.paramCount = 0;
  for (const ListKey& listKey : kListKeys) {
    ConfigList& list = Config.*listKey.list;
    for (ConfigLine& line : list.lines) {
      for (char*& word : line.w) {
        if (word != nullptr) FreeConfigText(word);
      }
      if (line.wordCount != 0) line.wordCount = 0;
    }
    list.count = 0;
  }
  Config.areaLineCount = 0;
  Config.areasLeftOut = 0;
  Config.listsLeftOut = 0;
  Config.textCutOff = 0;
  Config.listLinesLeftOut = 0;
  SetConfigRefused(false);  // an empty configuration has no mistakes
}
