// What a directory tree holds, for checking that a run created, deleted or
// changed nothing outside the places it may write.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

struct TreeEntry {
  unsigned mode = 0;
  long long size = 0;
  long long modified = 0;  // nanoseconds
  bool operator==(const TreeEntry&) const = default;
};

// Every entry below root by its path relative to root, links not followed.
// Entries whose relative path is in skipped, or lies inside one, are left out.
inline std::map<std::string, TreeEntry> SnapshotTree(const std::string& root,
                                                     const std::set<std::string>& skipped) {
  namespace fs = std::filesystem;
  std::map<std::string, TreeEntry> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string relative = it->path().lexically_relative(root).string();
    if (skipped.count(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat info;
    if (lstat(it->path().c_str(), &info) != 0) continue;
    TreeEntry entry;
    entry.mode = info.st_mode;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<long long>(info.st_size);
    entry.modified = S_ISDIR(info.st_mode) ? 0 : info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    tree[relative] = entry;
  }
  return tree;
}

// The paths that differ between two snapshots, one per line, for a failure message.
inline std::string TreeDifferences(const std::map<std::string, TreeEntry>& before,
                                   const std::map<std::string, TreeEntry>& after) {
  std::string text;
  for (const auto& [path, entry] : before) {
    auto found = after.find(path);
    if (found == after.end()) text += "deleted: " + path + "\n";
    else if (!(found->second == entry)) text += "changed: " + path + "\n";
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) text += "created: " + path + "\n";
  return text;
}
