#include "scan/own_files_bbs.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/description_lists.h"
#include "scan/scan_walk.h"

namespace {

// A files.bbs entry is cut at this many bytes when read: a longer stored
// description comes back as its start and is no edit.
constexpr size_t kListedEntryLimit = 9999;

struct NoCaseLess {
  bool operator()(const char* a, const char* b) const { return CompareNoCase(a, b) < 0; }
};

std::vector<std::string> ownLists;  // absolute paths of the files.bbs BUILD writes
std::map<const char*, const FileRecord*, NoCaseLess> storedByName;
// The records' edited descriptions, live until the area's block is written.
std::unordered_map<const FileRecord*, std::string> editedDescriptions;

const char* RuleFormat(const char* kind) {
  for (int i = 0; i < Config.comments.count; ++i) {
    const ConfigLine& rule = Config.comments.lines[i];
    if (rule.w[0] && CompareNoCase(rule.w[0], kind) == 0) return rule.w[1] ? rule.w[1] : "";
  }
  return nullptr;
}

bool IsFilesBbsName(const char* path) {
  int length = StringLength(path);
  return length >= 9 && CompareNoCase(path + length - 9, "files.bbs") == 0 &&
         (length == 9 || path[length - 10] == '/');
}

bool IsOwnList(const char* directory) {
  if (ownLists.empty()) return false;
  std::string path = std::string(directory) + "files.bbs";
  for (const std::string& own : ownLists) {
    if (CompareNoCase(own.c_str(), path.c_str()) == 0) return true;
  }
  return false;
}

// The words of a description, one blank between them, without the bracketed
// download counter a files.bbs reads off the start: what stays the same when
// BUILD writes a description into files.bbs and SCAN reads it back.
std::string Words(const char* text) {
  std::string words;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (*p == '[') {
    const char* q = p + 1;
    while (*q >= '0' && *q <= '9') ++q;
    if (*q == ']' && q > p + 1) p = q + 1;
  }
  bool blank = false;
  for (; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !words.empty();
      continue;
    }
    if (blank) words.push_back(' ');
    blank = false;
    words.push_back(static_cast<char>(c));
  }
  return words;
}

bool SameWords(const char* entry, const char* description) {
  std::string a = Words(entry), b = Words(description);
  if (a == b) return true;
  // A description longer than an entry can be comes back cut.
  return StringLength(entry) >= static_cast<int>(kListedEntryLimit) - 1 && b.compare(0, a.size(), a) == 0;
}

// The text the ELSE rule gives: written into files.bbs for a file without a
// description, it is none when read back.
bool IsElseText(const char* entry) {
  const char* format = RuleFormat("ELSE");
  if (format == nullptr) return false;
  static char text[kDescriptionBufferSize];
  FormatMessage(text, format);
  return SameWords(entry, text);
}

// A list in CP866 or UTF-8 reads back to the stored characters; one in CP437
// or HTML does not (letters become "?" or entities), so what differs there is
// no edit of the sysop's.
bool ReadsBackWhole(const ConfigLine& line) {
  const char* charset = line.wordCount > 5 && line.w[5] ? line.w[5] : "";
  return charset[0] == 0 || CompareNoCase(charset, "CP866") == 0 || CompareNoCase(charset, "UTF8") == 0 ||
         CompareNoCase(charset, "UTF-8") == 0;
}

}  // namespace

void StartOwnFilesBbs() {
  ownLists.clear();
  for (int i = 0; i < Config.fileLists.count; ++i) {
    const ConfigLine& line = Config.fileLists.lines[i];
    const char* finalFile = line.w[2] ? line.w[2] : "";
    if (!IsFilesBbsName(finalFile) || !ReadsBackWhole(line)) continue;
    if (finalFile[0] == '/') {
      ownLists.emplace_back(finalFile);
      continue;
    }
    while (finalFile[0] == '.' && finalFile[1] == '/') finalFile += 2;
    std::string path = startDir;
    if (path.empty() || path.back() != '/') path += '/';
    ownLists.push_back(path + finalFile);
  }
}

void RememberStoredRecords(unsigned count) {
  ForgetStoredRecords();
  if (ownLists.empty()) return;
  for (unsigned i = 0; i < count; ++i) storedByName.emplace(FileLongName(*areaFiles[i]), areaFiles[i]);
}

void ForgetStoredRecords() {
  storedByName.clear();
  editedDescriptions.clear();
}

bool ListedEntryUsable(const char* directory, const char* longName, const char* entry, const char* described) {
  if (IsElseText(entry)) return false;
  if (!IsOwnList(directory)) return true;
  // A re-uploaded file (a new size, so a new record) is not given back the
  // description BUILD wrote for the old one.
  auto stored = storedByName.find(longName);
  return stored == storedByName.end() || !SameWords(described, FileDescription(*stored->second));
}

const char* EditedDescription(const FileRecord& record) {
  auto edited = editedDescriptions.find(&record);
  return edited == editedDescriptions.end() ? "" : edited->second.c_str();
}

bool TakesOwnFilesBbsEdits(const char* directory) {
  return RuleFormat("FILES.BBS") != nullptr && IsOwnList(directory);
}

void TakeOwnFilesBbsEdit(const char* directory, FileRecord* record) {
  const char* format = RuleFormat("FILES.BBS");
  if (format == nullptr || !IsOwnList(directory)) return;
  static char entry[kDescriptionBufferSize];
  static char described[kDescriptionBufferSize];
  const char* longName = FileLongName(*record);
  if (!FindListedDescription(ListFormat::kFilesBbs, directory, longName, entry, sizeof entry)) return;
  if (IsElseText(entry)) return;
  FormatMessage(described, format, entry);
  if (SameWords(described, FileDescription(*record))) return;
  const std::string& text = editedDescriptions[record] = described;
  record->descriptionEdited = 1;
  record->descriptionLength = static_cast<uint16_t>(text.size() < 65535 ? text.size() : 65535);
  ShowScanMessage(kLangScanDescriptionEdited, 7, longName);
}
