// 8.3 aliases for long names.
#include "platform/short_names.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/dir_search.h"
#include "platform/strings.h"

namespace {

bool IsShortNameChar(uint8_t c) {
  if (c >= 0x80) return true;  // CP866 letters and graphics are allowed in 8.3 names
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Up to limit valid characters of text[0 .. length) in capitals.
std::string ValidCapitals(const char* text, size_t length, size_t limit) {
  std::string out;
  for (size_t i = 0; i < length && out.size() < limit; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (IsShortNameChar(c)) out += static_cast<char>(FoldCase(c));
  }
  return out;
}

}  // namespace

bool IsShortName(const char* name) {
  int base = 0;
  while (name[base] != 0 && name[base] != '.') {
    if (!IsShortNameChar(static_cast<uint8_t>(name[base]))) return false;
    ++base;
  }
  if (base < 1 || base > 8) return false;
  if (name[base] == 0) return true;
  const char* extension = name + base + 1;
  int length = 0;
  while (extension[length] != 0) {
    if (!IsShortNameChar(static_cast<uint8_t>(extension[length]))) return false;
    ++length;
  }
  return length >= 1 && length <= 3;
}

namespace {

std::string Folded(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(FoldCase(static_cast<uint8_t>(c)));
  return out;
}

// stem, "~", number and the extension; numbers of two digits and more take room
// from the stem so the name stays at 8 characters.
std::string NumberedAlias(const std::string& stem, int number, const std::string& extension) {
  char digits[12];
  FormatDecimal(digits, number);
  size_t room = 8 - 1 - std::strlen(digits);
  // Appended piece by piece: gcc 12 warns falsely about joined temporaries here.
  std::string alias(stem, 0, room);
  alias += '~';
  alias += digits;
  if (!extension.empty()) {
    alias += '.';
    alias += extension;
  }
  return alias;
}

}  // namespace

void MakeShortNames(std::vector<DirEntry>* entries) {
  // Every name of the directory, long or short, is taken: an alias never equals
  // one. Aliases hold a "~", so only names with one can be equal to an alias.
  std::unordered_set<std::string> taken;
  for (const DirEntry& entry : *entries) {
    if (entry.name.find('~') != std::string::npos) taken.insert(Folded(entry.name));
  }
  std::unordered_map<std::string, int> lastNumber;  // six-character stem -> last number used
  for (DirEntry& entry : *entries) {
    const char* name = entry.name.c_str();
    if (IsShortName(name)) {
      entry.shortName.clear();
      continue;
    }
    const char* dot = std::strrchr(name, '.');
    size_t baseLength = dot != nullptr ? static_cast<size_t>(dot - name) : entry.name.size();
    std::string stem = ValidCapitals(name, baseLength, 6);
    if (stem.empty()) stem.push_back('_');  // a name of no valid character still gets a stem
    std::string extension = dot != nullptr ? ValidCapitals(dot + 1, std::strlen(dot + 1), 3) : "";
    int& number = lastNumber[stem];
    std::string alias;
    do {
      alias = NumberedAlias(stem, ++number, extension);
    } while (taken.count(alias) != 0);
    taken.insert(alias);
    entry.shortName = alias;
  }
}
