// Checks of a loaded text configuration as a whole: a list whose format has no
// template lines or whose selector names no area is written empty, and a
// configuration without areas scans nothing, all without a word unless noted.
#include "config/config_checks.h"

#include <string>

#include "config/area_selector.h"
#include "config/config.h"
#include "config/config_notices.h"
#include "core/console/message_ids.h"
#include "platform/list_charset.h"
#include "platform/strings.h"

namespace {

const char* Word(const ConfigLine& line, int index) {
  return index < kMaxLineWords && line.w[index] ? line.w[index] : "";
}

bool FormatHasTemplates(const char* format) {
  const ConfigList* kinds[] = {&Config.begLists, &Config.begAreas, &Config.cntAreas,
                               &Config.endAreas, &Config.endLists};
  for (const ConfigList* kind : kinds) {
    for (int i = 0; i < kind->count; ++i) {
      if (CompareNoCase(Word(kind->lines[i], 0), format) == 0) return true;
    }
  }
  return false;
}

// The selector without its "@N" (a new-files selector).
std::string SelectedName(const char* selector) {
  int nameLength = 0;
  SelectorDays(selector, &nameLength);
  return std::string(selector, static_cast<size_t>(nameLength));
}

bool SelectorNamesAnArea(const char* selector) {
  std::string name = SelectedName(selector);
  if (CompareNoCase(name.c_str(), "ALL") == 0) return true;
  for (int a = 0; a < Config.areas.count; ++a) {
    const ConfigLine& area = Config.areas.lines[a];
    for (int n = 1; n < area.wordCount && n < kMaxLineWords; ++n) {
      if (CompareNoCase(Word(area, n), name.c_str()) == 0) return true;
    }
  }
  return false;
}

}  // namespace

void CheckConfigMeaning(const char* file, const int* fileListLines) {
  if (Config.areas.count == 0) NoteNoAreas(file);
  for (int i = 0; i < Config.fileLists.count; ++i) {
    const ConfigLine& list = Config.fileLists.lines[i];
    const char* format = Word(list, 4);
    if (!FormatHasTemplates(format)) NoteConfigLine(kLangConfigFormatUnused, file, fileListLines[i], format);
    const char* selector = Word(list, 3);
    if (Config.areas.count > 0 && !SelectorNamesAnArea(selector)) {
      NoteConfigLine(kLangConfigNoSuchArea, file, fileListLines[i], selector);
    }
    ListCharset charset;
    if (!ListCharsetByName(Word(list, 5), &charset))
      NoteConfigLine(kLangConfigUnknownCharset, file, fileListLines[i], Word(list, 5));
  }
}
