#include "build/templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scan/area_database.h"

namespace {

// A file record made as SCAN makes one, freed with the test's variable.
struct TestFile {
  FileRecord& record;
  TestFile(const std::string& l, const std::string& s, const std::string& d, uint32_t size, uint16_t date = 0,
           uint16_t time = 0)
      : record(*NewFileRecord(l.data(), static_cast<int>(l.size()), s.data(), static_cast<int>(s.size()), d.data(),
                              static_cast<int>(d.size()))) {
    record.size = size;
    record.fileDate = date;
    record.fileTime = time;
  }
  ~TestFile() { FreeFileRecord(&record); }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
};

// Areas installed into areaItems for the duration of a test, with how a list
// shows them; the areas an earlier test loaded come back afterwards (they are
// still the database's to free).
struct TestAreas {
  std::vector<AreaRecord> areas;
  std::vector<ListArea> shown;
  std::vector<std::string> names;
  std::vector<AreaRecord*> before;
  TestAreas(const std::vector<std::string>& areaNames, const std::vector<uint32_t>& counts,
            const std::vector<uint32_t>& sizes, const std::vector<int>& listed)
      : areas(areaNames.size()), shown(areaNames.size()), names(areaNames),
        before(areaItems, areaItems + areaItemCount) {
    for (size_t i = 0; i < areas.size(); ++i) {
      areas[i].nameCount = 1;
      areas[i].names[0] = names[i].data();
      areas[i].nameLengths[0] = static_cast<uint8_t>(names[i].size());
      areas[i].fileCount = counts[i];
      areas[i].totalSize = sizes[i];
      areas[i].totalBytes = sizes[i];
      shown[i].counts = AreaCounts{counts[i], sizes[i], sizes[i], false};
      shown[i].listed = listed[i] != 0;
      areaItems[i] = &areas[i];
    }
    areaItemCount = static_cast<int>(areas.size());
  }
  std::string Footer(const char* templateText) const { return ExpandListFooterText(templateText, shown); }
  ~TestAreas() {
    for (size_t i = 0; i < before.size(); ++i) areaItems[i] = before[i];
    areaItemCount = static_cast<int>(before.size());
  }
};

TEST(Templates, ListHeaderDateFields) {
  DateRecord date{2001, 3, 5};
  TimeRecord time{14, 7, 9, 7};
  EXPECT_EQ(ExpandListHeaderText("%DATE&48&02.%MONT&48&02.%YEAR&48&04", date, time), "05.03.2001");
  EXPECT_EQ(ExpandListHeaderText("%YEAR&48&02", date, time), "01");
  EXPECT_EQ(ExpandListHeaderText("[%HSEC&32&03]", date, time), "[  7]");
  EXPECT_EQ(ExpandListHeaderText("%hour&48&02:%mint&48&02:%secs&48&02", date, time), "14:07:09");
}

TEST(Templates, FieldReadingTable) {
  DateRecord date{2001, 3, 5};
  TimeRecord time{0, 0, 0, 0};
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"%LINE&45&78", std::string(78, '-')},      // unknown name: a padding field
      {"a%ENTERb", "a\r\nb"},                     // line break from %ENTER only
      {"a%enterb", "a\r\nb"},                     // in small letters too
      {"a\r\nb\nc", "abc"},                       // template line breaks dropped
      {"x%DATE&48&00y", "xy"},                    // width 0 gives nothing
      {"x} y", "x} y"},                           // "}" outside a loop is copied
      {"keep%swallow the rest", "keep"},          // "%" without "&" swallows the rest
      {"%DATE&48&", ""},                          // cut-off parameters read as 0
      {"%DATE&", ""},                             // the "&" as the last character
      {"%XDATE&32&02!", "  !"},                   // the name must end at the "&"
      {"%%ENTER", ""},                            // no literal percent sign
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandListHeaderText(c.text, date, time), c.expected) << c.text;
}

TEST(Templates, FileLineLoopWrapsNameAndDescription) {
  std::string line1(30, 'a'), line2 = std::string(40, 'b') + std::string(10, 'c');
  TestFile f("ABCDEFGHIJKLMNOPQR", "", line1 + "\r\n" + line2, 3500000);
  const char* tmpl =
      "%LFILE&32&12 %SIZE&32&05 %COMM&32&40%ENTER"
      "%FOR(COMM||LFILE){%LFILE&32&12       %COMM&32&40%ENTER}";
  std::string expected = "ABCDEFGHIJKL  3417 " + line1 + std::string(10, ' ') + "\r\n" + "MNOPQR      " +
                         std::string(7, ' ') + std::string(40, 'b') + "\r\n" + std::string(12, ' ') +
                         std::string(7, ' ') + std::string(10, 'c') + std::string(30, ' ') + "\r\n";
  EXPECT_EQ(ExpandFileLineText(tmpl, f.record, 1), expected);
}

TEST(Templates, FileLineTextMacros) {
  TestFile f("Some Long Name.txt", "SOMELO~1.TXT", "one\r\n\r\n\ttwo\n\rthree", 2048, (21 << 9) | (3 << 5) | 5,
             (13 << 11) | (45 << 5) | 10);
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"%COMM&32&05|%COMM&32&05|%COMM&32&05", "one  | two |three"},  // empty lines passed over
      {"%COMM/%COMM/%COMM/%COMM.", "one/ two/three/."},            // used up: nothing
      {"%LFILE/%SFILE", "Some Long Name.txt/SOMELO~1.TXT"},
      {"%SFILE&95&14", "SOMELO~1.TXT__"},
      {"%NUMB&48&03 %SIZE&32&04", "007    2"},
      {"%DATE&48&02.%MONT&48&02.%YEAR&48&04 %HOUR&48&02:%MINT&48&02:%SECS&48&02", "05.03.2001 13:45:20"},
      {"%FOR(COMM||LFILE){x}", "x"},  // a pass that takes no text ends the loop
      {"%FOR(COMM||SFILE){%SFILE&32&06%COMM&32&03,}.", "SOMELOone,~1.TXT tw,      o  ,      thr,      ee ,."},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileLineText(c.text, f.record, 7), c.expected) << c.text;
}

// WCOMM wraps a description line at the last blank within its field; the loop
// puts each piece under the one before.
TEST(Templates, WrappedDescriptionBreaksAtWords) {
  const char* tmpl = "%WCOMM&46&10|%ENTER%FOR(COMM||LFILE){%WCOMM&46&10|%ENTER}";
  struct Case {
    const char* what;
    std::string description;
    std::string expected;
  } cases[] = {
      {"words of a line", "one two three four", "one two...|\r\nthree four|\r\n"},
      {"a line exactly the field's width", "0123456789", "0123456789|\r\n"},
      {"a word longer than the field is cut", "abcdefghijklmno pq", "abcdefghij|\r\nklmno pq..|\r\n"},
      {"a blank just after the field", "0123456789 next", "0123456789|\r\nnext......|\r\n"},
      {"blanks at the edge are passed over", "one two   three", "one two...|\r\nthree.....|\r\n"},
      {"each description line on its own", "short\r\nsecond line here",
       "short.....|\r\nsecond....|\r\nline here.|\r\n"},
      {"a tab counts as a blank", "one\ttwo three", "one two...|\r\nthree.....|\r\n"},
  };
  for (const Case& c : cases) {
    TestFile f("", "", c.description, 0);  // no name: the loop runs for the description
    EXPECT_EQ(ExpandFileLineText(tmpl, f.record, 1), c.expected) << c.what;
  }
  // In an HTML list the entities are made after the cut, so words stay whole.
  TestFile f("n", "", "a<b c&d", 0);
  EXPECT_EQ(ExpandFileLineText("%WCOMM&32&05|", f.record, 1, ListCharset::Html), "a&lt;b  |");
}

// Where a loop goes back to, and where one that does not run goes on: just
// after the first "}" of its body, even inside a macro or plain text.
TEST(Templates, LoopJumpsLandWhereTheTextSays) {
  TestFile full("Some Long Name.txt", "SOMELO~1.TXT", "one\r\n\r\n\ttwo\n\rthree", 2048);
  TestFile empty("", "", "", 0);
  struct Case {
    const char* text;
    std::string withText, withoutText;
  } cases[] = {
      {"%FOR(COMM||LFILE){%COMM&32&04|}}tail", "one | two|thre|e   |    |}tail", "}tail"},
      {"%FOR(COMM||LFILE){%LF}ILE&32&04}x", "    x", "ILE&32&04}x"},
      {"%FOR(COMM||LFILE){%FOR(COMM||LFILE){%COMM&32&03|}-}=", "one| tw|o  |thr|ee |   |-}=", "-}="},
      {"a\r\nb%FOR(COMM||LFILE){\n%COMM&32&05\r}c", "abone   two three     c", "abc"},
      {"%FOR(COMM||LFILE){%LFILE&32&10}%FOR(COMM||SFILE){%COMM&32&20}!",
       "Some Long Name.txt            one                 "
       " two                three                                   !",
       "!"},
      {"ab%FOR(COMM||LFILE){%LFILE&32&07", "abSome Lo", "ab"},
      {"%FOR(COMM||LFILE){a}b}c%FOR(COMM||LFILE){%ENTER}d", "ab}c\r\nd", "b}cd"},
      {"x%FOR(COMM||LFILE)y", "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandFileLineText(c.text, full.record, 1), c.withText) << c.text;
    EXPECT_EQ(ExpandFileLineText(c.text, empty.record, 1), c.withoutText) << c.text;
  }
  TestAreas areas({"FIRST", "SKIPPED", "SECOND"}, {3, 9, 1}, {2048, 999999, 1000}, {1, 0, 1});
  EXPECT_EQ(areas.Footer("%FOR(AREA){%NU}MB&32&02}x"), "    MB&32&02}x");
  EXPECT_EQ(areas.Footer("}%FOR(AREA){%AREA&32&07|}{}"), "}FIRST  |SECOND |{}");
  areas.shown[0].listed = areas.shown[2].listed = false;
  EXPECT_EQ(areas.Footer("%FOR(AREA){%NU}MB&32&02}x"), "MB&32&02}x");
}

// Sizes and counts wider than their field are written whole; dates and times
// keep their last digits.
TEST(Templates, NumbersWiderThanTheirFieldAreWrittenWhole) {
  TestFile f("big.iso", "", "", 150000000u, (21 << 9) | (3 << 5) | 5);
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"[%SIZE&32&05]", "[146484]"},
      {"[%SIZE&32&07]", "[ 146484]"},
      {"[%NUMB&48&02]", "[123]"},
      {"[%SIZE&32&00]", "[]"},
      {"[%YEAR&48&02]", "[01]"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileLineText(c.text, f.record, 123), c.expected) << c.text;

  TestAreas areas({"HUGE", "MORE"}, {123456, 1}, {4000000000u, 1024}, {1, 1});
  EXPECT_EQ(areas.Footer("%FOR(AREA){%NUMB&48&00|%FCOL&32&03|%SIZE&32&04%ENTER}%SUMC&32&02 %SUMS&32&05"),
            "|123456|3906250\r\n|  1|   1\r\n123457 3906251");
  EXPECT_EQ(ExpandAreaHeaderText("%FCOL&48&02", areas.areas[0], 1), "123456");
}

TEST(Templates, ShortNameFallsBackToLongName) {
  TestFile f("README.TXT", "", "", 10);
  EXPECT_EQ(ExpandFileLineText("%SFILE|%SFILE&32&04|", f.record, 1), "README.TXT|READ|");
  // With no alias the short-name loop has nothing of its own to repeat for.
  EXPECT_EQ(ExpandFileLineText("%FOR(COMM||SFILE){never}end", f.record, 1), "end");
}

TEST(Templates, AreaHeaderAndFooter) {
  AreaRecord area;
  std::string name = "LONGAREANAME";
  area.nameCount = 1;
  area.names[0] = name.data();
  area.fileCount = 12;
  area.totalSize = area.totalBytes = 5 * 1024 + 1023;
  EXPECT_EQ(ExpandAreaHeaderText("%NUMB&48&02 %AREA&32&04|%AREA&32&14|%SIZE&32&03 %FCOL&48&04", area, 3),
            "03 LONGAREANAME|LONGAREANAME  |  5 0012");
  EXPECT_EQ(ExpandAreaHeaderText("%AREA&32&00|", area, 1), "LONGAREANAME|");
  EXPECT_EQ(ExpandAreaFooterText("%====&61&40%ENTER"), std::string(40, '=') + "\r\n");
  EXPECT_EQ(ExpandAreaFooterText("%NUMB&46&03"), "...");
}

TEST(Templates, ListFooterLoopsOverListedAreas) {
  TestAreas areas({"FIRST", "SKIPPED", "SECOND", "THIRD"}, {3, 9, 1, 20}, {2048, 999999, 1000, 10240},
                  {1, 0, 1, 1});
  const char* tmpl = "%FOR(AREA){%NUMB&32&02 %AREA&32&10%FCOL&32&05%ENTER}Total %SUMC&32&06 %SUMS&32&04%ENTER";
  EXPECT_EQ(areas.Footer(tmpl),
            " 1 FIRST         3\r\n"
            " 2 SECOND        1\r\n"
            " 3 THIRD        20\r\n"
            "Total     24   12\r\n");
  EXPECT_EQ(areas.Footer("x%FOR(AREA){%NUMB&32&01}"), "x123");
  // Without a loop the first listed area is the current one.
  EXPECT_EQ(areas.Footer("%AREA&32&01"), "FIRST");
}

TEST(Templates, ListFooterWithoutListedAreas) {
  TestAreas areas({"EMPTY"}, {0}, {0}, {0});
  EXPECT_EQ(areas.Footer("%FOR(AREA){%NUMB&32&02%ENTER}Total %SUMC&32&06%ENTER"), "Total      0\r\n");
  EXPECT_EQ(areas.Footer("[%NUMB&32&03|%AREA&46&03]"), "[   |...]");
}

TEST(Templates, OutputIsNotLimitedInSize) {
  std::string description(60000, 'x');
  TestFile f("big.bin", "", description, 1);
  std::string tmpl = "%FOR(COMM||LFILE){%COMM&32&10%ENTER}";
  std::string out = ExpandFileLineText(tmpl.c_str(), f.record, 1);
  // 6000 pieces of the description, then one pass that takes nothing ends the loop.
  EXPECT_EQ(out.size(), 6001u * 12u);
  // A hostile width stays bounded.
  DateRecord date{2001, 3, 5};
  TimeRecord time{};
  EXPECT_EQ(ExpandListHeaderText("%DATE&48&999999999", date, time).size(), 65535u);
}

}  // namespace
