// One record of a tosser's area file (1140 bytes): the tag at 0 and the
// directory at 116, each one length byte and its characters.
#pragma once
#include <string>

inline std::string TosserRecord(const std::string& tag, const std::string& directory) {
  std::string record(1140, '\0');
  record[0] = static_cast<char>(tag.size());
  record.replace(1, tag.size(), tag);
  record[116] = static_cast<char>(directory.size());
  record.replace(117, directory.size(), directory);
  return record;
}
