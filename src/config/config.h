// The one process-wide configuration record, filled from kestran2.cfg or
// kestran2.dat and read by every command.
#pragma once
#include <cstdint>

#include "config/text_limits.h"

constexpr int kListCapacity = 100;
// The areas list holds the explicit Area lines (at most kListCapacity, as in
// kestran2.dat) and after them the areas imported from tosser files, up to the
// area database's room.
constexpr int kAreaListCapacity = 1000;
constexpr int kParamSlots = 100;  // slot 0 stands for the program name
constexpr int kMaxParamWords = kParamSlots - 1;
constexpr int kMaxLineWords = 10;

// One configuration line: its words after the key (w[0] is the first) and, for
// the kinds with a variable word count, wordCount. Absent words are null for the
// variable kinds and "" for the fixed kinds.
struct ConfigLine {
  char* w[kMaxLineWords] = {};
  uint8_t wordCount = 0;
};

struct ConfigList {
  ConfigLine lines[kAreaListCapacity];  // only areas may go beyond kListCapacity
  uint16_t count = 0;
};

struct ConfigRecord {
  char* areaInfo = nullptr;
  char* areaTemp = nullptr;
  char* tempPath = nullptr;
  char* dosShell = nullptr;
  char* lengFile = nullptr;
  char* fontFile = nullptr;
  char* cursorFile = nullptr;
  char* logFile = nullptr;
  char* paperFile = nullptr;
  char* pakFile = nullptr;
  char* visual = nullptr;
  int visualMode = 0;  // -1 NONE, 0 TEXT, 1 VESA; kept across resets

  char* params[kParamSlots] = {};
  int paramCount = 0;  // words + 1, or 0 without a Param line

  ConfigList packs;      // up to 10 words
  ConfigList unpacks;    // up to 10 words
  ConfigList fileLists;  // up to 5 words
  ConfigList areas;      // up to 5 words; count is areaCount
  uint8_t areaLineCount = 0;  // explicit Area lines, the only ones saved
  int areasLeftOut = 0;       // areas of the files read that a capacity cut off
  int listsLeftOut = 0;       // FileList lines of the files read that a capacity cut off
  int textCutOff = 0;         // lines and words of the text file read that a capacity cut off
  int listLinesLeftOut = 0;   // Pack and template lines cut off that a kept FileList uses
  ConfigList tossers;    // up to 5 words
  ConfigList comments;   // exactly 2
  ConfigList cutComms;   // exactly 1
  ConfigList begLists;   // exactly 2
  ConfigList endLists;   // exactly 2
  ConfigList begAreas;   // exactly 2
  ConfigList cntAreas;   // exactly 2
  ConfigList endAreas;   // exactly 2
};

extern ConfigRecord Config;

// Convenience: all entries of areas, explicit and imported.
inline int AreaCount() { return Config.areas.count; }

// A single-value key and the field it sets.
struct SingleKey {
  const char* key;
  char* ConfigRecord::*field;
};
// The eleven single-value keys, in the order kestran2.dat stores them.
constexpr int kSingleKeyCount = 11;
extern const SingleKey kSingleKeys[kSingleKeyCount];

// A list key: its list, how many words an entry holds, whether the entry keeps
// a word count (variable kinds) or always has exactly maxWords words (fixed
// kinds), and whether its second word is a long text in kestran2.dat.
struct ListKey {
  const char* key;
  ConfigList ConfigRecord::*list;
  uint8_t maxWords;
  bool variable;
  bool longSecondWord;
};
constexpr int kListKeyCount = 12;
extern const ListKey kListKeys[kListKeyCount];  // in the order of the text format's table

// Config's texts are allocated here and freed by ResetConfig; code that puts
// texts into Config (the editor's dialogs) uses these too.
char* NewConfigText(const char* text);              // copy of a zero-terminated text
char* NewConfigTextN(const char* text, int length);  // copy of length bytes, then a zero
void FreeConfigText(char*& text);                    // frees and sets to null

// Sets visualMode from a Visual value: NONE -1, TEXT 0, VESA 1, else unchanged.
void DeriveVisualMode(const char* visual);
// Removes one trailing "/" from tempPath.
void TrimTempPath();
