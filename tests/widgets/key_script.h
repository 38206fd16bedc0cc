// Key presses for the headless timeline, written as text: a character becomes the
// make and break codes of its key in the US layout (upper case with Shift), and
// the names in braces the other keys ("{Left}", "{Enter}" …), held modifiers
// written before them ("{Ctrl+k}", "{Shift+Tab}", "{Alt+o}", "{Ctrl+Shift+Left}").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/layouts.h"
#include "platform/display.h"
#include "widgets/text_keys.h"

inline void AddPress(std::vector<uint8_t>* codes, uint8_t scan) {
  codes->push_back(scan);
  codes->push_back(static_cast<uint8_t>(scan | 0x80));
}

inline uint8_t NamedKey(const std::string& name) {
  struct Named {
    const char* name;
    uint8_t scan;
  };
  static const Named keys[] = {{"Left", kScanLeft},    {"Right", kScanRight}, {"Up", kScanUp},
                               {"Down", kScanDown},    {"Home", kScanHome},   {"End", kScanEnd},
                               {"BS", kScanBackspace}, {"Del", kScanDelete},  {"Enter", kScanEnter},
                               {"Esc", kScanEsc},      {"Tab", kScanTab},     {"Space", kScanSpace},
                               {"PgUp", kScanPageUp},  {"PgDn", kScanPageDown}, {"Ins", kScanInsert},
                               {"F4", kScanF4},        {"F10", kScanF10}};
  for (const Named& key : keys)
    if (name == key.name) return key.scan;
  for (int scan = 1; name.size() == 1 && scan < 128; ++scan)
    if (LayoutTables[0][scan] == static_cast<uint8_t>(name[0])) return static_cast<uint8_t>(scan);
  return 0;
}

// A named key with the modifiers written before it held around its press.
inline void AddNamedPress(std::vector<uint8_t>* codes, std::string name) {
  static const struct {
    const char* prefix;
    uint8_t scan;
  } modifiers[] = {{"Ctrl+", kScanCtrl}, {"Alt+", kScanAlt}, {"Shift+", kScanLeftShift}};
  std::vector<uint8_t> held;
  for (bool found = true; found;) {
    found = false;
    for (const auto& modifier : modifiers) {
      if (name.rfind(modifier.prefix, 0) != 0 || name.size() == std::string(modifier.prefix).size()) continue;
      held.push_back(modifier.scan);
      name = name.substr(std::string(modifier.prefix).size());
      found = true;
    }
  }
  for (uint8_t scan : held) codes->push_back(scan);
  AddPress(codes, NamedKey(name));
  for (auto scan = held.rbegin(); scan != held.rend(); ++scan) codes->push_back(static_cast<uint8_t>(*scan | 0x80));
}

// The codes of the keys the text names; unknown characters are left out.
inline std::vector<uint8_t> KeyCodes(const std::string& text) {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t end = text.find('}', i);
      AddNamedPress(&codes, text.substr(i + 1, end - i - 1));
      i = end;
      continue;
    }
    for (int layout : {0, 3}) {
      int scan = 1;
      while (scan < 128 && LayoutTables[layout][scan] != static_cast<uint8_t>(text[i])) ++scan;
      if (scan == 128) continue;
      if (layout == 3) codes.push_back(kScanLeftShift);
      AddPress(&codes, static_cast<uint8_t>(scan));
      if (layout == 3) codes.push_back(kScanLeftShift | 0x80);
      break;
    }
  }
  return codes;
}

// One timeline step that presses the keys in order, one make code per input pass.
inline void TypeKeys(const std::string& text) {
  std::vector<uint8_t> codes = KeyCodes(text);
  DisplayTimelineKeys(codes.data(), static_cast<int>(codes.size()));
}
