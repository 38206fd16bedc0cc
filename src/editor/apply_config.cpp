// Apply: check, keep the previous file once, write through a temporary file,
// read back; any failure leaves Config and the file as they were.
#include "editor/apply_config.h"

#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "config/config_snapshot.h"
#include "config/text_config_writer.h"
#include "core/commands/run_lock.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "editor/config_pair_save.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/temp_directory.h"

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// kestran2.cfg as the editor last read or wrote it, while it is watched.
struct WatchedText {
  bool watching = false;
  bool present = false;
  std::string bytes;
};
WatchedText watched;

std::string Reason(int error) {
  const char* text = error > 0 ? FileErrorText(error) : "";
  return *text != 0 ? text : "it cannot be written";
}

// True when the directory exists and holds any entry at all.
bool DirectoryHoldsEntries(const char* directory) {
  std::string pattern = directory;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "*.*";
  FindRecord record;
  if (FindFirst(pattern.c_str(), 31, &record) != 0) return false;
  FindClose(&record);
  return true;
}

// A TempPath the change sets is one SCAN may empty: it must pass the checks
// that start-up makes, and it must not already hold files that would be lost.
bool TempPathRefused(const char* before, std::string& notice) {
  const char* path = Config.tempPath;
  if (path == nullptr || *path == 0 || CompareNoCase(path, Text(before)) == 0) return false;
  int problem = TempPathProblem(path);
  if (problem == kLangTempPathUnsafe) {
    notice = std::string("TempPath ") + path +
             " is not stored: it is the root, the home directory, the working directory, "
             "an area directory or one of their ancestors, and SCAN empties TempPath";
    return true;
  }
  if (problem != -1) {
    // The console's own reason (a link, another user's, open to others), one line.
    FormatMessage(messageBuffer, LangEntry(problem), path);
    notice = messageBuffer;
    while (!notice.empty() && (notice.back() == '\n' || notice.back() == '\r')) notice.pop_back();
    return true;
  }
  if (DirectoryHoldsEntries(path)) {
    notice = std::string("TempPath ") + path +
             " is not stored: it holds files, and SCAN empties TempPath";
    return true;
  }
  return false;
}

bool SameParams(const ConfigRecord& before) {
  if (before.paramCount != Config.paramCount) return false;
  for (int j = 1; j < Config.paramCount && j < kParamSlots; j++)
    if (CompareNoCase(Text(before.params[j]), Text(Config.params[j])) != 0) return false;
  return true;
}

// A changed Param list that would make a plain kestran2 run show nothing but
// its usage screen: a word no command knows, or GRAPH, LNG or HELP with others.
bool ParamRefused(const ConfigRecord& before, std::string& notice) {
  if (SameParams(before)) return false;
  int words = Config.paramCount - 1;
  for (int j = 1; j <= words && j < kParamSlots; j++) {
    const char* word = Text(Config.params[j]);
    bool command = CompareNoCase(word, "SCAN") == 0 || CompareNoCase(word, "BUILD") == 0 ||
                   CompareNoCase(word, "COMPILE") == 0;
    bool alone = CompareNoCase(word, "GRAPH") == 0 || CompareNoCase(word, "LNG") == 0 ||
                 CompareNoCase(word, "HELP") == 0;
    if (command || (alone && words == 1)) continue;
    notice = std::string("Param is not stored: ") +
             (alone ? std::string(word) + " runs only alone"
                    : std::string("\"") + word + "\" is no command (SCAN, BUILD, COMPILE; GRAPH, LNG or HELP alone)") +
             ", so a plain kestran2 would only show its usage";
    return true;
  }
  return false;
}

// An Area line without a directory: COMPILE of the text would drop it.
bool AreaWithoutPath(std::string& notice) {
  for (int i = 0; i < Config.areaLineCount; i++) {
    const ConfigLine& area = Config.areas.lines[i];
    if (area.wordCount > 0 && area.w[0] != nullptr && area.w[0][0] != 0) continue;
    notice = "Area line " + std::to_string(i + 1) +
             " names no directory: give it a path or delete it; nothing is saved";
    return true;
  }
  return false;
}

// The texts or counts that kestran2.dat cannot hold.
bool ContentRefused(const char* file, std::string& notice) {
  const char* key = OverlongConfigKey();
  if (key == nullptr) return false;
  notice = std::string(file) + " is not saved: " + key +
           " does not fit it (a text longer than its field of 255 bytes, 65535 for "
           "templates and comment formats, or more entries than it keeps)";
  return true;
}

int Refuse(ConfigSnapshot& before, const std::string& notice) {
  RestoreConfigSnapshot(before);
  LogLine(("GRAPH: " + notice).c_str());
  return kApplyRefused;
}

// kestran2.cfg beside kestran2.dat: the same name with ".cfg" for ".dat".
std::string TextFileBeside(const char* file) {
  std::string text = file;
  size_t length = text.size();
  if (length >= 4 && CompareNoCase(text.c_str() + length - 4, ".dat") == 0) return text.substr(0, length - 4) + ".cfg";
  return text + ".cfg";
}

// What COMPILE would tell of the text just read, one notice.
void TakeDiagnostics(std::string& diagnostics) {
  std::vector<std::string> notes;
  TakeConfigDiagnostics(notes);
  diagnostics.clear();
  for (const std::string& note : notes) {
    bool ended = !note.empty() && (note.back() == '.' || note.back() == '?');
    diagnostics += (diagnostics.empty() ? "" : " ") + note + (ended ? "" : ".");
  }
}

// Whether text, read as COMPILE reads it, gives exactly binary; Config stays.
bool CompilesTo(const std::string& text, const char* textFile, const std::vector<uint8_t>& binary,
                std::string& diagnostics) {
  ConfigSnapshot now;
  TakeConfigSnapshot(now);
  ParseTextConfigText(text, textFile);
  std::vector<uint8_t> compiled;
  BinaryConfigBytes(compiled);
  bool refused = ConfigRefused();  // COMPILE would not write it at all
  TakeDiagnostics(diagnostics);
  RestoreConfigSnapshot(now);
  return !refused && compiled == binary;
}

// The new kestran2.cfg for Config, checked to compile to binary.
bool TextRefused(const char* textFile, const char* file, const std::vector<uint8_t>& binary, std::string& oldText,
                 bool& present, std::string& actual, std::string& text, std::string& diagnostics,
                 std::string& notice) {
  int error = 0;
  if (!ReadWholeFile(textFile, oldText, present, error, actual)) {
    notice = std::string(textFile) + " cannot be read (" + Reason(error) + "), so neither it nor " + file +
             " is saved";
    return true;
  }
  if (watched.watching && (present != watched.present || oldText != watched.bytes)) {
    notice = std::string(textFile) + " was changed since the editor read it, so nothing is saved and that edit "
             "is kept: Run > Compile reads it (closing the open dialogs), then make this change again";
    return true;
  }
  std::string reason;
  if (UpdateTextConfig(oldText, text, reason) == -1) {
    notice = reason + "; neither it nor " + file + " is saved";
    return true;
  }
  if (!CompilesTo(text, actual.c_str(), binary, diagnostics)) {
    notice = std::string(textFile) + " cannot be brought to say what " + file +
             " would say (look at its brace groups and block comments); neither file is saved";
    return true;
  }
  return false;
}

int StoreChange(ConfigChange change, const void* workingCopy, std::string& notice, const char* file) {
  ConfigSnapshot before;
  TakeConfigSnapshot(before);
  change(workingCopy);
  TrimTempPath();  // as a load would leave it, so both files say the same
  if (ContentRefused(file, notice) || AreaWithoutPath(notice) || ParamRefused(*before.record, notice) ||
      TempPathRefused(before.record->tempPath, notice))
    return Refuse(before, notice);
  std::vector<uint8_t> binary;
  BinaryConfigBytes(binary);
  std::string textFile = TextFileBeside(file);
  std::string oldText, actual, text, diagnostics;
  bool present = false;
  if (TextRefused(textFile.c_str(), file, binary, oldText, present, actual, text, diagnostics, notice) ||
      SavePair(actual.c_str(), text, present, oldText, file, binary, notice) == -1)
    return Refuse(before, notice);
  if (watched.watching) {
    watched.present = true;
    watched.bytes = text;
  }
  DropConfigSnapshot(before);

  // Only the explicit areas were written; the imported ones come back with
  // the post-processing of whichever configuration stays in memory.
  ConfigSnapshot written;
  TakeConfigSnapshot(written);
  if (ReadBinaryConfig(file) != -1) {
    LoadAreaDatabase();
    DropConfigSnapshot(written);
    notice = diagnostics;
    if (!notice.empty()) LogLine(("GRAPH: " + notice).c_str());
    return kApplySaved;
  }
  RestoreConfigSnapshot(written);
  for (int i = Config.areaLineCount; i < Config.areas.count; i++) {
    ConfigLine& line = Config.areas.lines[i];
    for (char*& word : line.w) FreeConfigText(word);
    line.wordCount = 0;
  }
  Config.areas.count = Config.areaLineCount;
  FinishConfig();
  LoadAreaDatabase();
  notice = std::string(file) + " is saved but cannot be read back; the editor goes on with the values saved";
  LogLine(("GRAPH: " + notice).c_str());
  return kApplySavedNotReread;
}

}  // namespace

int ApplyConfigChange(ConfigChange change, const void* workingCopy, std::string& notice,
                      const char* file) {
  notice.clear();
  // No save while another run writes the node's files; the editor does not
  // wait for it.
  if (!TryRunLock(file)) {
    // The problem without its "<work> does not run: ", which the save words itself.
    std::string problem = RunLockProblem();
    size_t said = problem.find(": ");
    if (said != std::string::npos) problem.erase(0, said + 2);
    notice = std::string(file) + " is not saved: " + problem;
    LogLine(("GRAPH: " + notice).c_str());
    return kApplyRefused;
  }
  int result = StoreChange(change, workingCopy, notice, file);
  ReleaseRunLock();
  return result;
}

void WatchTextConfig(const char* textFile) {
  int error = 0;
  std::string actual;
  watched.watching = ReadWholeFile(textFile, watched.bytes, watched.present, error, actual);
}

void StopWatchingTextConfig() { watched = WatchedText{}; }

void RewatchTextConfig() {
  if (watched.watching) WatchTextConfig();
}

void ForgetConfigBackup() { ForgetPairBackups(); }
