// Config as readable text for comparisons in the configuration tests: one
// line per set value and per list entry, words joined by "|", a null word "~".
#pragma once
#include <string>

#include "config/config.h"

inline std::string DumpWord(const char* word) { return word == nullptr ? "~" : word; }

inline std::string DumpConfig() {
  std::string out;
  for (const SingleKey& single : kSingleKeys) {
    const char* text = Config.*single.field;
    if (text != nullptr) out += std::string(single.key) + "=" + text + "\n";
  }
  if (Config.paramCount > 0) {
    out += "Param(" + std::to_string(Config.paramCount) + ")=";
    for (int j = 1; j < Config.paramCount; j++) out += (j > 1 ? "|" : "") + DumpWord(Config.params[j]);
    out += "\n";
  }
  for (const ListKey& listKey : kListKeys) {
    const ConfigList& list = Config.*listKey.list;
    for (int i = 0; i < list.count; i++) {
      const ConfigLine& line = list.lines[i];
      int words = listKey.variable ? line.wordCount : listKey.maxWords;
      out += std::string(listKey.key) + "[" + std::to_string(i) + "]";
      if (listKey.variable) out += "(" + std::to_string(line.wordCount) + ")";
      out += "=";
      for (int k = 0; k < words; k++) out += (k > 0 ? "|" : "") + DumpWord(line.w[k]);
      // Words past the count of a variable entry must stay null.
      for (int k = words; k < kMaxLineWords; k++)
        if (line.w[k] != nullptr) out += " extra:" + DumpWord(line.w[k]);
      out += "\n";
    }
  }
  if (Config.areaLineCount != Config.areas.count)
    out += "areaLineCount=" + std::to_string(Config.areaLineCount) + "\n";
  return out;
}
