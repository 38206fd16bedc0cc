// What Insert puts into a template for each kind of text: which macros take the
// padding code and width, and the lists each kind offers.
#include "editor/template_macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The item is a position in the kind's own list, so one number means different macros: 1 is %DATE
// for BegList but %FOR(AREA){} for EndList. Macros with parameters get &code&length appended;
// %ENTER, %10S, the %FOR entries and %ULFILE go in bare even when both fields are filled.
TEST(TemplateMacros, InsertionPerKind) {
  struct Case {
    TemplateKind kind;
    // May lie outside the list: EndArea has one entry, so 1 is past its end, and -1 is before any
    // start.
    int item;
    // Code and length are text and go in unchanged, so the leading zero of "05" survives.
    const char* code;
    const char* length;
    std::string inserted;
  } cases[] = {
      {TemplateKind::Comment, 0, "32", "05", "%ENTER"},
      {TemplateKind::Comment, 10, "32", "05", "%10S"},
      {TemplateKind::BegList, 0, "32", "05", "%ENTER"},
      {TemplateKind::BegList, 1, "48", "02", "%DATE&48&02"},
      {TemplateKind::BegList, 7, "48", "02", "%HSEC&48&02"},
      {TemplateKind::EndList, 1, "32", "05", "%FOR(AREA){}"},
      {TemplateKind::EndList, 2, "32", "05", "%NUMB&32&05"},
      {TemplateKind::EndList, 7, "32", "05", "%SUMC&32&05"},
      {TemplateKind::BegArea, 0, "32", "05", "%ENTER"},
      {TemplateKind::BegArea, 4, "32", "05", "%FCOL&32&05"},
      {TemplateKind::CntArea, 0, "32", "05", "%ENTER"},
      {TemplateKind::CntArea, 1, "32", "05", "%FOR(COMM||LFILE){}"},
      {TemplateKind::CntArea, 2, "32", "05", "%FOR(COMM||SFILE){}"},
      {TemplateKind::CntArea, 3, "32", "05", "%NUMB&32&05"},
      {TemplateKind::CntArea, 4, "32", "05", "%SIZE&32&05"},
      {TemplateKind::CntArea, 11, "", "", "%COMM&&"},  // empty fields: empty parameters
      {TemplateKind::CntArea, 13, "x", "", "%SFILE&x&"},
      {TemplateKind::CntArea, 14, "32", "45", "%WCOMM&32&45"},
      {TemplateKind::CntArea, 15, "32", "05", "%ULFILE"},  // always the whole name
      {TemplateKind::EndArea, 0, "32", "05", "%ENTER"},
      {TemplateKind::EndArea, 1, "32", "05", ""},  // no such item
      {TemplateKind::BegList, -1, "32", "05", ""},
  };
  for (const Case& c : cases) {
    // Names the row by kind number and item, since a failure inside the loop would otherwise point
    // at the same EXPECT line for every row.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " item " + std::to_string(c.item));
    EXPECT_EQ(MacroInsertion(c.kind, c.item, c.code, c.length), c.inserted);
  }
}

// Order counts as much as spelling, because the position in a list is the item number that
// InsertionPerKind passes. A macro added in the middle shifts the items after it, and both tables
// then need the change.
TEST(TemplateMacros, ListsPerKind) {
  struct Case {
    TemplateKind kind;
    std::vector<std::string> names;
  } cases[] = {
      {TemplateKind::Comment,
       {"%ENTER", "%1S", "%2S", "%3S", "%4S", "%5S", "%6S", "%7S", "%8S", "%9S", "%10S"}},
      {TemplateKind::BegList, {"%ENTER", "%DATE", "%MONT", "%YEAR", "%HOUR", "%MINT", "%SECS", "%HSEC"}},
      {TemplateKind::EndList,
       {"%ENTER", "%FOR(AREA){}", "%NUMB", "%AREA", "%SIZE", "%FCOL", "%SUMS", "%SUMC"}},
      {TemplateKind::BegArea, {"%ENTER", "%NUMB", "%AREA", "%SIZE", "%FCOL"}},
      {TemplateKind::CntArea,
       {"%ENTER", "%FOR(COMM||LFILE){}", "%FOR(COMM||SFILE){}", "%NUMB", "%SIZE", "%DATE", "%MONT",
        "%YEAR", "%HOUR", "%MINT", "%SECS", "%COMM", "%LFILE", "%SFILE", "%WCOMM", "%ULFILE"}},
      {TemplateKind::EndArea, {"%ENTER"}},
  };
  for (const Case& c : cases) {
    const TemplateMacros& macros = MacrosOf(c.kind);
    // Building strings compares the text and not the pointers, and a wrong count shows up as a
    // vector of another length.
    EXPECT_EQ(std::vector<std::string>(macros.names, macros.names + macros.count), c.names);
  }
}

}  // namespace
