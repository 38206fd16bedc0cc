// Config as readable text for comparisons in the configuration tests: one
// line per set value and per list entry, words joined by "|", a null word "~".
#pragma once
#include <initializer_list>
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

// The lines of Config whose key is one of keys, as DumpConfig writes them.
inline std::string DumpedLines(std::initializer_list<const char*> keys) {
  std::string out, all = DumpConfig();
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end + 1 - at);
    for (const char* key : keys)
      if (line.rfind(std::string(key) + "[", 0) == 0) out += line;
    at = end + 1;
  }
  return out;
}
