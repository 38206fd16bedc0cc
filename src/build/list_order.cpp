#include "build/list_order.h"

#include <cstring>
#include <map>
#include <string>

#include "build/write_list.h"
#include "config/config.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

// What one list touches, as far as the order of lists goes.
struct ListFiles {
  std::vector<std::string> writes;  // by FileIdentity
  std::vector<std::string> reads;
  std::vector<std::string> names;   // the last parts of both, for packer words
  bool packerReachesAll = false;     // a packer word that may name any file
  std::vector<std::string> packerNames;  // the last parts of the packer's other words
};

const char* LastPart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The resolved directories, by the text that names them: lists mostly share
// a few, and each is resolved once.
using Directories = std::map<std::string, std::string>;

// The file by its directory's identity and its own name (a name that is
// itself a link to another list's file is not looked through).
std::string IdentityOf(Directories& directories, const char* path) {
  std::string directory, name;
  SplitLastComponent(path, &directory, &name);
  auto found = directories.find(directory);
  if (found == directories.end()) {
    found = directories.emplace(directory, FileIdentity(directory.empty() ? "." : directory.c_str())).first;
  }
  return found->second + "/" + name;
}

void AddFile(Directories& directories, std::vector<std::string>& files, std::vector<std::string>& names,
             const char* path) {
  if (path == nullptr || path[0] == 0) return;
  files.push_back(IdentityOf(directories, path));
  names.push_back(LastPart(path));
}

// A word of a packer's command that may name files beyond %ARCHIVE and %FILE.
void NotePackerWord(ListFiles& files, const char* word) {
  if (word[0] == 0 || word[0] == '-') return;  // an option
  if (CompareNoCase(word, "%ARCHIVE") == 0 || CompareNoCase(word, "%FILE") == 0) return;
  int length = StringLength(word);
  if (std::strpbrk(word, "*?[ ") != nullptr || word[length - 1] == '/' || IsDirectory(word)) {
    files.packerReachesAll = true;
    return;
  }
  files.packerNames.push_back(LastPart(word));
}

ListFiles FilesOfList(Directories& directories, const ConfigLine& line) {
  ListFiles files;
  const char* packer = LineWord(line, 0);
  std::string listNew = std::string(LineWord(line, 1)) + ".new";
  AddFile(directories, files.writes, files.names, LineWord(line, 1));
  AddFile(directories, files.writes, files.names, listNew.c_str());
  AddFile(directories, files.writes, files.names, LineWord(line, 2));
  if (Config.areaInfo != nullptr) {
    std::string extra = std::string(Config.areaInfo) + ".extra";
    AddFile(directories, files.reads, files.names, Config.areaInfo);
    AddFile(directories, files.reads, files.names, extra.c_str());
  }
  if (CompareNoCase(packer, "NONE") == 0) return files;
  for (int i = 0; i < Config.packs.count; ++i) {
    const ConfigLine& pack = Config.packs.lines[i];
    if (CompareNoCase(LineWord(pack, 0), packer) != 0) continue;
    // Word 2 is the program; its arguments follow.
    for (int w = 3; w < kMaxLineWords && pack.w[w]; ++w) NotePackerWord(files, pack.w[w]);
  }
  return files;
}

bool AnyIn(const std::vector<std::string>& some, const std::vector<std::string>& others) {
  for (const std::string& a : some) {
    for (const std::string& b : others) {
      if (!a.empty() && CompareNoCase(a.c_str(), b.c_str()) == 0) return true;
    }
  }
  return false;
}

bool Depend(const ListFiles& earlier, const ListFiles& later) {
  if (AnyIn(earlier.writes, later.writes) || AnyIn(earlier.writes, later.reads) ||
      AnyIn(later.writes, earlier.reads)) {
    return true;
  }
  return earlier.packerReachesAll || AnyIn(earlier.packerNames, later.names);
}

}  // namespace

std::vector<int> ListsWaitedFor(const ConfigList& fileLists) {
  Directories directories;
  std::vector<ListFiles> files;
  for (int i = 0; i < fileLists.count; ++i) files.push_back(FilesOfList(directories, fileLists.lines[i]));
  std::vector<int> waitsFor(files.size(), -1);
  for (size_t k = 0; k < files.size(); ++k) {
    for (size_t j = k; j-- > 0;) {
      if (Depend(files[j], files[k])) {
        waitsFor[k] = static_cast<int>(j);
        break;
      }
    }
  }
  return waitsFor;
}
