// Log lines about configuration content that could not be used.
#include "config/config_notices.h"

#include <string>
#include <vector>

#include "config/config_files.h"
#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

// Loads run before the log is open and while the start-up screen is shown, so
// the notices wait here until a console run shows them.
constexpr int kMaxHeldNotices = 64;
std::vector<std::string> heldNotices;
std::vector<int> heldEntries;  // the language entry of each held notice
std::vector<std::string> shownNotices;  // what the last FlushConfigNotices wrote
bool refused = false;
std::string notCompiledNotice;  // the held text of NoteNotCompiled

void Hold(int entry, const char* first, const char* second = "", const char* third = "",
          const char* fourth = "", const char* fifth = "") {
  if (static_cast<int>(heldNotices.size()) >= kMaxHeldNotices) return;
  char line[1024];
  const char* args[] = {first, second, third, fourth, fifth};
  FormatMessageArgs(line, sizeof line, LangEntry(entry), args, 5);
  heldNotices.emplace_back(line);
  heldEntries.push_back(entry);
}

// COMPILE's own notices: the console is open while it runs.
void Show(int entry, const char* first) {
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(entry), first), 12);
}

}  // namespace

void ClearConfigNotices() {
  heldNotices.clear();
  refused = false;
  heldEntries.clear();
  notCompiledNotice.clear();
}

void TakeConfigDiagnostics(std::vector<std::string>& notices) {
  static const int kDiagnostics[] = {kLangConfigUnknownKey,   kLangConfigIndentedLine, kLangConfigBraceOpen,
                                     kLangConfigFormatUnused, kLangConfigNoSuchArea,   kLangAreaPathTooLong,
                                     kLangConfigUnknownCharset, kLangConfigAreaNoPath,  kLangConfigAreaTagPath};
  notices.clear();
  for (size_t i = 0; i < heldNotices.size(); i++) {
    bool wanted = false;
    for (int entry : kDiagnostics) wanted = wanted || heldEntries[i] == entry;
    if (!wanted) continue;
    std::string text = heldNotices[i];
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    notices.push_back(text);
  }
  heldNotices.clear();
  heldEntries.clear();
}

void FlushConfigNotices() {
  for (const std::string& line : heldNotices) ConsoleWrite(line.c_str(), 12);
  shownNotices.assign(heldNotices.begin(), heldNotices.end());
  heldNotices.clear();
  heldEntries.clear();
}

void FlushNewConfigNotices() {
  for (const std::string& line : heldNotices) {
    bool shown = false;
    for (const std::string& before : shownNotices) shown = shown || before == line;
    if (!shown) ConsoleWrite(line.c_str(), 12);
  }
  heldNotices.clear();
  heldEntries.clear();
}

void NoteIgnoredExcess(const char* key, int firstLine, int dropped, int limit, bool lines,
                       const char* droppedWords) {
  char first[16], count[16], most[16];
  FormatDecimal(first, firstLine);
  FormatDecimal(count, dropped);
  FormatDecimal(most, limit);
  Hold(lines ? kLangConfigLinesOverCapacity : kLangConfigOverCapacity, key, first, count, most, droppedWords);
}

void NoteIgnoredImports(const char* areaFile, int dropped, int limit) {
  char count[16], most[16];
  FormatDecimal(count, dropped);
  FormatDecimal(most, limit);
  Hold(kLangTosserAreasIgnored, areaFile, count, most);
}

void NoteDamagedTosserRecord(const char* areaFile, int recordNumber) {
  char number[16];
  FormatDecimal(number, recordNumber);
  Hold(kLangTosserRecordDamaged, areaFile, number);
}

void NoteTextTooLong(const char* key) { Show(kLangTextTooLong, key); }

void NoteBinaryNotWritten(const char* binaryFile, int error) {
  // "The old file is kept" only where there is one.
  int old = FileOpen(binaryFile);
  if (old != -1) FileClose(old);
  int entry = old != -1 ? kLangConfigNotWritten : kLangConfigNotWrittenNoOld;
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(entry), binaryFile, FileErrorText(error != 0 ? error : -1)), 12);
}

void NoteConfigLine(int entry, const char* file, int lineNumber, const char* subject) {
  char number[16];
  FormatDecimal(number, lineNumber);
  Hold(entry, file, number, subject);
}

void NoteRefusingConfigLine(int entry, const char* file, int lineNumber, const char* subject) {
  NoteConfigLine(entry, file, lineNumber, subject);
  refused = true;
}

bool ConfigRefused() { return refused; }

void SetConfigRefused(bool value) { refused = value; }

void NoteNoAreas(const char* file) { Hold(kLangConfigNoAreas, file); }

void NoteNotCompiled(const char* textFile, const char* binaryFile) {
  Hold(kLangConfigNotCompiled, textFile, binaryFile);
  notCompiledNotice = heldNotices.empty() ? std::string() : heldNotices.back();
}

void DropNotCompiledNotice() {
  if (notCompiledNotice.empty()) return;
  for (size_t i = heldNotices.size(); i-- > 0;) {
    if (heldNotices[i] != notCompiledNotice) continue;
    heldNotices.erase(heldNotices.begin() + static_cast<long>(i));
    heldEntries.erase(heldEntries.begin() + static_cast<long>(i));
  }
}

void NoteUtf8Config(const char* file) { Hold(kLangConfigUtf8, file); }
