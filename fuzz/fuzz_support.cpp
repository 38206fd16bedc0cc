/*
 * Gives the fuzz targets a process set up once and then reused for input after input. FuzzStart
 * moves the process into a fresh directory, and the helpers that call it first can therefore use
 * bare relative file names. Static flags keep the directory, the description rules and the
 * graphics mode from being set up twice, so these carry over between inputs, while the input file
 * is rewritten each time. A setup step that fails aborts the process.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "core/process/start_dir.h"
#include "graphics/font.h"
#include "graphics/video.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/describe.h"

namespace {

// Must stay a writable array: mkdtemp replaces the X's in place, and the result is the path used
// from then on.
char scratchDir[] = "/tmp/kestran-fuzz-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// FTW_DEPTH visits a directory's contents before the directory itself, which remove() needs to be
// empty; FTW_PHYS keeps the walk from following symbolic links out of the tree.
void RemoveScratch() { nftw(scratchDir, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// libFuzzer reads its corpus and writes its findings by the paths on the command
// line, after the first input has moved the process into the scratch directory.
std::string Absolute(const char* path) {
  if (path[0] == '/' || path[0] == 0) return path;
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// On true, valueAt is where the path begins: 0 for a bare argument, 6 for "-dict=words". Other
// flags return false and stay as given.
bool NamesPath(const std::string& argument, size_t* valueAt) {
  static const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                           "-seed_inputs=", "-merge_control_file=", "-features_dir="};
  if (argument[0] != '-') {
    *valueAt = 0;
    return true;
  }
  for (const char* flag : kPathFlags) {
    if (argument.rfind(flag, 0) == 0) {
      *valueAt = std::string(flag).size();
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Static because libFuzzer goes on using the argv strings after this function returns.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    size_t valueAt = 0;
    if (i > 0 && NamesPath(argument, &valueAt))
      argument = argument.substr(0, valueAt) + Absolute(argument.c_str() + valueAt);
    arguments.push_back(argument);
  }
  // Pointers are taken only once the vector is complete, since its growth moves the strings and
  // would leave earlier pointers dangling.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
  return 0;
}

void FuzzStart() {
  static bool started = false;
  if (started) return;
  started = true;
  if (mkdtemp(scratchDir) == nullptr || chdir(scratchDir) != 0) {
    perror("fuzz scratch directory");
    abort();
  }
  atexit(RemoveScratch);
  Config.visualMode = -1;
  ConsoleSetVisual(-1, nullptr);
  logHandle = -1;
}

const char* FuzzFile(const char* name, const uint8_t* data, size_t size) {
  FuzzStart();
  // O_TRUNC drops the tail of a longer previous input; an empty input leaves an empty file.
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd == -1) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = write(fd, data + done, size - done);
    if (wrote <= 0) abort();
    done += static_cast<size_t>(wrote);
  }
  close(fd);
  return name;
}

// Only the first call's arguments count; later calls get the same record back.
DescribedFile* FuzzDescribeRules(const char* kind, const char* format, const char* name) {
  FuzzStart();
  static DescribedFile file;
  static bool set = false;
  if (set) return &file;
  set = true;
  ResetConfig();
  ConfigLine& rule = Config.comments.lines[Config.comments.count++];
  rule.w[0] = NewConfigText(kind);
  rule.w[1] = NewConfigText(format);
  ConfigLine& cut = Config.cutComms.lines[Config.cutComms.count++];
  cut.w[0] = NewConfigText("----");
  StringCopy(startDir, scratchDir);
  StringCopy(file.directory, scratchDir);
  StringAppend(file.directory, "/");
  StringCopy(file.longName, name);
  StringCopy(file.baseName, name);
  char* dot = file.baseName;
  while (*dot && *dot != '.') ++dot;
  // Copied before the cut below, as dot points into baseName: "song.mp3" gives ".mp3" and then
  // "song". Without a dot the extension is empty.
  StringCopy(file.extension, dot);
  *dot = 0;
  return &file;
}

void FuzzGraphics() {
  FuzzStart();
  static bool open = false;
  if (open) return;
  open = true;
  setenv("KESTRAN_DISPLAY", "headless", 1);
  if (InitGraphics(kModeEditor) != 0) abort();
}

void FuzzDrawAllGlyphs() {
  char text[256];
  // Code 0 is left out because it would end the string; codes 1 to 255 fill indexes 0 to 254.
  for (int code = 1; code < 256; ++code) text[code - 1] = static_cast<char>(code);
  text[255] = 0;
  DrawText(0, 0, text, 0xFFFF, 1, 1, 1);
  DrawText(-7, ScreenHeight() - 9, text, 0x1234, 0, 2, 3);
  if (TextWidth(text, 1, 1) < 0) abort();
}

// Does not call FuzzStart itself: files.dat is looked up in the current directory, so the caller
// writes it with FuzzFile first.
void FuzzReadAreaDatabase(const char* const (*areas)[2], int count, bool inBlock) {
  ResetConfig();
  Config.areaInfo = NewConfigText("files.dat");
  for (int i = 0; i < count; ++i) {
    ConfigLine& line = Config.areas.lines[Config.areas.count++];
    line.w[0] = NewConfigText(areas[i][0]);
    line.w[1] = NewConfigText(areas[i][1]);
    line.wordCount = 2;
  }
  FinishConfig();
  LoadAreaDatabase();
  int handle = FileOpen("files.dat");
  for (int i = 0; i < areaItemCount; ++i) {
    if (inBlock) LoadAreaFilesInBlock(handle, i);
    else LoadAreaFiles(handle, i);
  }
  FileClose(handle);
  ReleaseAreaFiles();
}
