/*
 * Generates file trees under kBenchRoot and sets up the global Config for a run over one of them.
 * A tree is built only when a stat of its marker path fails, so later runs reuse what is on disk.
 * ConfigureBench makes the shared trees and then calls ConfigureBenchRun, which changes into the
 * tree's root before it creates anything by relative name. Benchmarks with a tree of their own
 * call MakeBenchTreeOnce first and ConfigureBenchRun directly.
 */
#include "bench_tree.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/config_files.h"
#include "core/console/console.h"
#include "core/process/start_dir.h"
#include "platform/files.h"
#include "platform/strings.h"

const char* const kBenchRoot = "/tmp/kestran-scan-bench";

namespace {

// Varied names: long ones with blanks, 8.3 ones, mixed case; varied sizes.
std::string NameFor(int i) {
  switch (i % 4) {
    // Appended piece by piece: gcc 12 warns falsely about a literal put in front.
    case 0: return std::string("File number ").append(std::to_string(i)).append(" with a long name.zip");
    // The remainder keeps at most seven digits after the F, so the base name stays within eight
    // characters.
    case 1: return std::string("F").append(std::to_string(i % 10000000)).append(".TXT");
    case 2: return std::string("archive-").append(std::to_string(i)).append(".tar.gz");
    default: return std::string("Mixed_Case_").append(std::to_string(i)).append(".Rar");
  }
}

void MakeTree(const std::string& directory, int files, int subdirectories) {
  std::string made = "mkdir -p '" + directory + "'";
  if (std::system(made.c_str()) != 0) return;
  for (int s = 0; s < subdirectories; ++s) mkdir((directory + "/sub" + std::to_string(s)).c_str(), 0755);
  for (int i = 0; i < files; ++i) {
    std::string path = directory;
    // Every fifth file stays in the directory itself and the others go by remainder: with 6
    // subdirectories, file 10 stays at the top and file 7 goes to sub1. MakeFilesBbs repeats this
    // rule, so the two must change together.
    if (subdirectories > 0 && i % 5 != 0) path.append("/sub").append(std::to_string(i % subdirectories));
    path.append("/").append(NameFor(i));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) continue;
    // Sizes run from 0 to 16 bytes, the length of the literal: file 17 is empty, file 20 has 3
    // bytes.
    std::fwrite("0123456789abcdef", 1, static_cast<size_t>(i % 17), out);
    std::fclose(out);
  }
}

// A files.bbs in each directory of a tree MakeTree made, one entry per file
// (names with blanks quoted), every third with a continuation line.
void MakeFilesBbs(const std::string& directory, int files, int subdirectories) {
  std::vector<std::string> lists(static_cast<size_t>(subdirectories) + 1);
  for (int i = 0; i < files; ++i) {
    // List 0 belongs to the directory itself and list n + 1 to sub n, so file 7 of a tree with 6
    // subdirectories lands in list 2, written to sub1.
    size_t list = (subdirectories > 0 && i % 5 != 0) ? static_cast<size_t>(i % subdirectories) + 1 : 0;
    std::string name = NameFor(i);
    std::string& text = lists[list];
    text.append(name.find(' ') != std::string::npos ? "\"" + name + "\"" : name);
    text.append(" [00] Description of file ").append(std::to_string(i)).append("\r\n");
    if (i % 3 == 0) text.append("                | its second line\r\n");
  }
  for (size_t list = 0; list < lists.size(); ++list) {
    std::string path = directory + (list == 0 ? "" : "/sub" + std::to_string(list - 1)) + "/files.bbs";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) continue;
    std::fwrite(lists[list].data(), 1, lists[list].size(), out);
    std::fclose(out);
  }
}

}  // namespace

void PrepareBenchTrees() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string big = std::string(kBenchRoot) + "/big";
  std::string many = std::string(kBenchRoot) + "/many";
  struct stat info;
  if (stat((big + "/area").c_str(), &info) != 0) MakeTree(big + "/area", 100000, 6);
  std::string listed = std::string(kBenchRoot) + "/listed";
  // The marker is the list, not the directory, because it is written only after MakeTree has
  // returned.
  if (stat((listed + "/area/files.bbs").c_str(), &info) != 0) {
    MakeTree(listed + "/area", 100000, 6);
    MakeFilesBbs(listed + "/area", 100000, 6);
  }
  // The loop makes area99 last, so its presence shows that the other 99 were gone through.
  if (stat((many + "/area99").c_str(), &info) != 0) {
    for (int a = 0; a < 100; ++a) MakeTree(many + "/area" + std::to_string(a), 1000, 2);
  }
}

ConfigLine BenchLine(std::initializer_list<const char*> words) {
  ConfigLine line;
  for (const char* word : words) line.w[line.wordCount++] = NewConfigText(word);
  return line;
}

void MakeBenchTreeOnce(const std::string& directory, int files, int subdirectories) {
  struct stat info;
  // Only existence is checked, not the counts, so a tree of another size needs another directory
  // name.
  if (stat(directory.c_str(), &info) != 0) MakeTree(directory, files, subdirectories);
}

void ConfigureBench(const char* tree, int areas, const char* prefix, const char* firstRule) {
  PrepareBenchTrees();
  ConfigureBenchRun(tree, areas, prefix, firstRule);
}

void ConfigureBenchRun(const char* tree, int areas, const char* prefix, const char* firstRule) {
  std::string root = std::string(kBenchRoot) + "/" + tree;
  // The tree must exist by now; otherwise the previous configuration stays in place.
  if (chdir(root.c_str()) != 0) return;
  StringCopy(startDir, root.c_str());
  ResetConfig();
  Config.visualMode = -1;
  ConsoleSetVisual(-1, nullptr);
  Config.areaInfo = NewConfigText("areas.dat");
  Config.areaTemp = NewConfigText("areas.tmp");
  Config.tempPath = NewConfigText("work");
  DirMake("work");
  // The log a cron run writes: two lines for every new file.
  if (logHandle != -1) FileClose(logHandle);
  logHandle = FileCreate("bench.log");
  if (firstRule != nullptr) Config.comments.lines[Config.comments.count++] = BenchLine({firstRule, "%1S"});
  Config.comments.lines[Config.comments.count++] = BenchLine({"ELSE", "No description"});
  for (int a = 0; a < areas; ++a) {
    std::string path = std::string(prefix) + (areas > 1 ? std::to_string(a) : "") + "/*.*";
    std::string name = "AREA" + std::to_string(a);
    Config.areas.lines[Config.areas.count++] = BenchLine({path.c_str(), name.c_str()});
  }
  Config.areaLineCount = Config.areas.count;
}

double PeakMiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB, so 204800 becomes 200. Child processes are not counted.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double TimeCommand(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  // A failed command gives -1, which callers must keep out of their minimum.
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
