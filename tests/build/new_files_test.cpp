// The window of a new-files list: the selector's day count, and which file
// dates lie within the last N days of a given moment.
#include "build/new_files.h"

#include <gtest/gtest.h>

#include <string>

#include "config/area_selector.h"
#include "platform/files.h"
#include "scan/area_database.h"

namespace {

// The cases fix the rule: the number after the last "@" counts only as a whole, from 1 to 9999,
// with leading zeros allowed. Otherwise the result is 0 and the entire selector is the name, so
// "ALL@10000" keeps its suffix while "A@B@5" gives "A@B" and 5.
TEST(NewFiles, SelectorDays) {
  struct Case {
    const char* selector;
    int days;
    std::string name;
  } cases[] = {
      {"ALL@7", 7, "ALL"},       {"SOFT@30", 30, "SOFT"}, {"ALL", 0, "ALL"},         {"ALL@0", 0, "ALL@0"},
      {"ALL@9999", 9999, "ALL"}, {"ALL@10000", 0, "ALL@10000"}, {"ALL@0007", 7, "ALL"}, {"ALL@", 0, "ALL@"},
      {"A@B@5", 5, "A@B"},       {"ALL@7x", 0, "ALL@7x"}, {"", 0, ""},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a length that was never stored fail the test instead of passing by
    // chance.
    int nameLength = -1;
    EXPECT_EQ(SelectorDays(c.selector, &nameLength), c.days) << c.selector;
    EXPECT_EQ(std::string(c.selector, static_cast<size_t>(nameLength)), c.name) << c.selector;
  }
}

// The packed form has the years since 1980 from bit 9, the month from bit 5 and the day below: 5
// March 2001 is 10752 + 96 + 5 = 10853.
uint16_t DosDate(int year, int month, int day) { return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day); }
uint16_t DosTime(int hour, int minute, int second) {
  // Seconds are stored halved, so two seconds is the smallest step a case can use.
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// The limit is exclusive: a file exactly seven days old is no longer new, one two seconds younger
// is. From 28 February to 1 March 2000 is exactly two days only because of the leap day; without
// it that case would be new. A date after the present moment counts as new.
TEST(NewFiles, DatesWithinTheLastDays) {
  struct Case {
    const char* what;
    DateRecord today;
    TimeRecord now;
    uint16_t fileDate, fileTime;
    int days;
    bool isNew;
  } cases[] = {
      {"two seconds inside a week", {2001, 3, 5}, {12, 0, 0, 0}, DosDate(2001, 2, 26), DosTime(12, 0, 2), 7, true},
      {"exactly a week old", {2001, 3, 5}, {12, 0, 0, 0}, DosDate(2001, 2, 26), DosTime(12, 0, 0), 7, false},
      {"across the year's end", {2001, 1, 1}, {0, 0, 0, 0}, DosDate(2000, 12, 31), DosTime(23, 59, 58), 1, true},
      {"a leap day counts", {2000, 3, 1}, {0, 0, 0, 0}, DosDate(2000, 2, 28), DosTime(0, 0, 0), 2, false},
      {"no leap day in 2001", {2001, 3, 1}, {0, 0, 0, 0}, DosDate(2001, 2, 28), DosTime(0, 0, 2), 1, true},
      {"dated after now", {2001, 3, 5}, {12, 0, 0, 0}, DosDate(2001, 3, 9), DosTime(0, 0, 0), 1, true},
      {"older than 9999 days", {2026, 12, 22}, {8, 0, 0, 0}, DosDate(1980, 1, 1), DosTime(0, 0, 0), 9999, false},
      {"a damaged date (month 0, day 0)", {1980, 1, 5}, {0, 0, 0, 0}, DosDate(1980, 0, 0), DosTime(0, 0, 0), 30, true},
  };
  for (const Case& c : cases) {
    FileRecord file;
    file.fileDate = c.fileDate;
    file.fileTime = c.fileTime;
    EXPECT_EQ(IsNewFile(file, c.days, c.today, c.now), c.isNew) << c.what;
  }
}

}  // namespace
