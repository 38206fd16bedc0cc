// Key presses for the headless timeline, written as text: a character becomes the
// make and break codes of its key in the US layout (upper case with Shift), and
// the names in braces the editing keys ("{Left}", "{Enter}" …).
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
                               {"Esc", kScanEsc}};
  for (const Named& key : keys)
    if (name == key.name) return key.scan;
  return 0;
}

// The codes of the keys the text names; unknown characters are left out.
inline std::vector<uint8_t> KeyCodes(const std::string& text) {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t end = text.find('}', i);
      AddPress(&codes, NamedKey(text.substr(i + 1, end - i - 1)));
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
