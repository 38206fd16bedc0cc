// 8.3 aliases for long names.
#include "platform/short_names.h"

#include <cstring>
#include <unordered_map>
#include <vector>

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

// Names taken in a directory, compared without regard to case: offsets into
// the table's text in an open-addressed table, so a directory of a million
// files holds no second copy of its names.
struct TakenNames {
  const DirText* text;
  std::vector<uint32_t> slots;  // text offsets; kNoName empty
  size_t count = 0;
};

constexpr uint32_t kNoName = 0xFFFFFFFFu;

bool IsTaken(const TakenNames& taken, const char* name) {
  if (taken.slots.empty()) return false;
  size_t mask = taken.slots.size() - 1;
  for (size_t slot = FoldedHash(name) & mask; taken.slots[slot] != kNoName; slot = (slot + 1) & mask) {
    if (CompareNoCase(DirTextAt(*taken.text, taken.slots[slot]), name) == 0) return true;
  }
  return false;
}

void PutTaken(TakenNames* taken, uint32_t offset);

void GrowTaken(TakenNames* taken) {
  std::vector<uint32_t> old;
  old.swap(taken->slots);
  taken->slots.assign(old.empty() ? 64 : old.size() * 2, kNoName);
  taken->count = 0;
  for (uint32_t offset : old) {
    if (offset != kNoName) PutTaken(taken, offset);
  }
}

void PutTaken(TakenNames* taken, uint32_t offset) {
  if ((taken->count + 1) * 2 > taken->slots.size()) GrowTaken(taken);
  size_t mask = taken->slots.size() - 1;
  size_t slot = FoldedHash(DirTextAt(*taken->text, offset)) & mask;
  while (taken->slots[slot] != kNoName) slot = (slot + 1) & mask;
  taken->slots[slot] = offset;
  ++taken->count;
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

void MakeShortNames(DirTable* table) {
  // Every name of the directory, long or short, is taken: an alias never equals
  // one. Aliases hold a "~", so only names with one can be equal to an alias.
  TakenNames taken{&table->text, {}, 0};
  for (const DirEntry& entry : table->entries) {
    if (std::strchr(DirName(*table, entry), '~') != nullptr) PutTaken(&taken, entry.name);
  }
  std::unordered_map<std::string, int> lastNumber;  // six-character stem -> last number used
  for (DirEntry& entry : table->entries) {
    const char* name = DirName(*table, entry);
    if (IsShortName(name)) {
      entry.shortName = 0;
      continue;
    }
    const char* dot = std::strrchr(name, '.');
    size_t baseLength = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
    std::string stem = ValidCapitals(name, baseLength, 6);
    if (stem.empty()) stem.push_back('_');  // a name of no valid character still gets a stem
    std::string extension = dot != nullptr ? ValidCapitals(dot + 1, std::strlen(dot + 1), 3) : "";
    int& number = lastNumber[stem];
    std::string alias;
    do {
      alias = NumberedAlias(stem, ++number, extension);
    } while (IsTaken(taken, alias.c_str()));
    entry.shortName = AddDirText(&table->text, alias.data(), alias.size());
    PutTaken(&taken, entry.shortName);
  }
}

int NumberedShortName(const char* name, int nameLength, const char* digits, int digitCount, char* out) {
  int baseLength = nameLength;
  while (baseLength > 0 && name[baseLength - 1] != '.') --baseLength;
  bool hasDot = baseLength > 0;
  if (hasDot) --baseLength;  // the last dot ends the base name
  else baseLength = nameLength;
  int length = 0;
  int room = 7 - digitCount;
  int stemLength = 0;
  for (int i = 0; i < baseLength && stemLength < 6; ++i) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    if (!IsShortNameChar(c)) continue;
    if (stemLength++ < room) out[length++] = static_cast<char>(FoldCase(c));
  }
  if (stemLength == 0 && room > 0) out[length++] = '_';  // a stem of no valid character
  out[length++] = '~';
  for (int i = 0; i < digitCount; ++i) out[length++] = digits[i];
  int extensionStart = length;
  if (hasDot) {
    out[length++] = '.';
    for (int i = baseLength + 1; i < nameLength && length - extensionStart < 4; ++i) {
      uint8_t c = static_cast<uint8_t>(name[i]);
      if (IsShortNameChar(c)) out[length++] = static_cast<char>(FoldCase(c));
    }
    if (length == extensionStart + 1) length = extensionStart;  // an extension of no valid character
  }
  out[length] = 0;
  return length;
}
