// The working copies of the configuration dialogs: archiver entries padded to
// the fields the dialog shows and stored with what was typed, the capacities,
// and the rule and cut-text lists.
#include "editor/working_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/config_dump.h"
#include "config/config_fixture.h"
#include "editor/archiver_entries.h"

namespace {

using WorkingLineTest = ConfigFixture;

// The Pack lines of Config as DumpConfig writes them.
std::string PackLines() {
  std::string out, all = DumpConfig();
  size_t at = 0;
  // Resumes at the newline that ended the last match, so each Pack line is taken once. Every such
  // line must end in a newline, as the length is worked out from its position.
  while ((at = all.find("Pack[", at)) != std::string::npos) {
    size_t end = all.find('\n', at);
    out += all.substr(at, end + 1 - at);
    at = end;
  }
  return out;
}

std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; i++) text += line + "\n";
  return text;
}

// "Pack[0](1)=Z" ... for count entries of the one word Z.
std::string StoredZ(int count) {
  // The number in parentheses is the count of stored words, the one in brackets the entry's index,
  // so 100 entries run from Pack[0] to Pack[99].
  std::string text;
  for (int i = 0; i < count; i++) text += "Pack[" + std::to_string(i) + "](1)=Z\n";
  return text;
}

// An entry is shown with at least three words, and arguments follow them: argument k is words[3 +
// k]. Padding must not leak into the stored line: "Pack ZIP" left alone is stored with one word,
// but typing "zip" into words[2] stores three, ZIP, an empty word and zip.
TEST_F(WorkingLineTest, ArchiverEntriesStoreWhatWasTyped) {
  struct Case {
    const char* what;
    std::string packLines;
    // Cases with two calls join their results with |. 0 | 0 is 0, and a -1 from either call makes
    // the whole -1, so such a case can expect -1 although its first call did its work, as when
    // entry B is deleted and index 2 is then past the end.
    std::function<int(WorkingLines&)> edit;  // its result is expected to be `result`
    int result;
    std::string stored;
  } cases[] = {
      {"an entry of one word is stored as it was", "Pack ZIP\n", [](WorkingLines&) { return 0; }, 0,
       "Pack[0](1)=ZIP\n"},
      {"the path typed into an entry of one word is kept",
       "Pack ZIP\n", [](WorkingLines& e) { e[0].words[2] = "zip"; return 0; }, 0, "Pack[0](3)=ZIP||zip\n"},
      {"a volume pattern typed into an entry of two words is kept",
       "Pack ZIP zip\n", [](WorkingLines& e) { e[0].words[1] = ".Z??"; return 0; }, 0,
       "Pack[0](2)=ZIP|.Z??\n"},
      {"an argument given to an entry of two words lands after the program",
       "Pack ZIP .Z??\n", [](WorkingLines& e) { return InsertArgument(e[0], 0, "%ARCHIVE"); }, 0,
       "Pack[0](4)=ZIP|.Z??||%ARCHIVE\n"},
      {"arguments go in at the place given", "Pack ZIP - zip a c\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 1, "b") | InsertArgument(e[0], 3, "d"); }, 0,
       "Pack[0](7)=ZIP|-|zip|a|b|c|d\n"},
      {"an argument past the end is refused", "Pack ZIP - zip a\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 2, "b"); }, -1, "Pack[0](4)=ZIP|-|zip|a\n"},
      {"the eleventh word is refused", "Pack Z - z 1 2 3 4 5 6 7\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 0, "x"); }, -1,
       "Pack[0](10)=Z|-|z|1|2|3|4|5|6|7\n"},
      {"the tenth word is taken", "Pack Z - z 1 2 3 4 5 6\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 6, "7"); }, 0, "Pack[0](10)=Z|-|z|1|2|3|4|5|6|7\n"},
      {"a new entry has three words", "",
       [](WorkingLines& e) { return AddArchiverEntry(e); }, 0, "Pack[0](3)=None||\n"},
      {"the 101st entry is refused", Lines("Pack Z", 100),
       [](WorkingLines& e) { return AddArchiverEntry(e); }, -1, StoredZ(100)},
      {"deleting an argument", "Pack ZIP - zip a b\n", [](WorkingLines& e) { return DeleteArgument(e[0], 0); },
       0, "Pack[0](4)=ZIP|-|zip|b\n"},
      {"deleting a missing argument", "Pack ZIP - zip a\n",
       [](WorkingLines& e) { return DeleteArgument(e[0], 1) | DeleteArgument(e[0], -1); }, -1,
       "Pack[0](4)=ZIP|-|zip|a\n"},
      {"reset drops the arguments", "Pack ZIP - zip a b\n", [](WorkingLines& e) { return ResetArguments(e[0]); },
       0, "Pack[0](3)=ZIP|-|zip\n"},
      {"reset without arguments does nothing", "Pack ZIP\n",
       [](WorkingLines& e) { return ResetArguments(e[0]); }, -1, "Pack[0](1)=ZIP\n"},
      {"arguments added and reset leave an untouched entry as it was", "Pack ZIP\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 0, "a") | ResetArguments(e[0]); }, 0,
       "Pack[0](1)=ZIP\n"},
      {"an empty path before an argument is stored", "Pack ZIP\n",
       [](WorkingLines& e) { return InsertArgument(e[0], 0, ""); }, 0, "Pack[0](4)=ZIP|||\n"},
      {"deleting an entry moves the next ones up", "Pack A\nPack B\nPack C\n",
       [](WorkingLines& e) { return DeleteWorkingLine(e, 1) | DeleteWorkingLine(e, 2); }, -1,
       "Pack[0](1)=A\nPack[1](1)=C\n"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since the cases share the checks below.
    SCOPED_TRACE(c.what);
    ParseText(c.packLines);
    WorkingLines entries = CopyArchiverEntries(&ConfigRecord::packs);
    // The cases write words[1] and words[2] directly, which is valid only because the copy pads
    // each entry to three words.
    for (const WorkingLine& entry : entries) EXPECT_GE(entry.words.size(), 3u);
    EXPECT_EQ(c.edit(entries), c.result);
    // Stored even when the edit was refused: the stored lines then show that the refusal left the
    // working copy unchanged.
    StoreArchiverEntries(&ConfigRecord::packs, entries);
    EXPECT_EQ(PackLines(), c.stored);
    // Config is shared by the cases, so the entries of one must be gone before the next is parsed.
    ResetConfig();
  }
}

// Comment lines have two words and CutComm lines one. The test first stores untouched copies, then
// changed ones, and looks at lists that were not stored to see that they stay.
TEST_F(WorkingLineTest, FixedLinesKeepTheirWordsAndTheOtherListsStay) {
  ParseText(
      "Pack ZIP - zip\n"
      "Comment ARCH %1S\nComment .MP3\nCutComm ----\n"
      "BegList PLAIN {a\nb}\n");
  std::string before = DumpConfig();
  WorkingLines rules = CopyConfigLines(&ConfigRecord::comments);
  WorkingLines cuts = CopyConfigLines(&ConfigRecord::cutComms);
  ASSERT_EQ(rules.size(), 2u);
  // The rule was written with one word; the copy gives it an empty second one.
  EXPECT_EQ(rules[1].words, (std::vector<std::string>{".MP3", ""}));
  EXPECT_EQ(cuts[0].words, (std::vector<std::string>{"----"}));

  StoreConfigLines(&ConfigRecord::comments, rules);
  StoreConfigLines(&ConfigRecord::cutComms, cuts);
  // Storing the padded copy must leave no trace: the dump is the same as before.
  EXPECT_EQ(DumpConfig(), before);

  // Position 1 lies between the two rules, so .MP3 moves to index 2. The next insert asks for
  // position 4 in a list of three lines and is refused, leaving it as it is.
  EXPECT_EQ(InsertWorkingLine(rules, 1, NewWorkingLine({".TXT", "%1S"})), 0);
  EXPECT_EQ(InsertWorkingLine(rules, 4, NewWorkingLine({"X", ""})), -1);
  EXPECT_EQ(DeleteWorkingLine(cuts, 0), 0);
  // The only cut line is gone by now, so deleting from the empty list is refused.
  EXPECT_EQ(DeleteWorkingLine(cuts, 0), -1);
  // Inserting at 0 also works on an empty list. These calls fill it to exactly 100 lines, the
  // capacity, so the one after them must fail without changing the size.
  for (int i = 0; i < 100; i++) InsertWorkingLine(cuts, 0, NewWorkingLine({"c"}));
  EXPECT_EQ(InsertWorkingLine(cuts, 0, NewWorkingLine({"c"})), -1);
  EXPECT_EQ(cuts.size(), 100u);
  StoreConfigLines(&ConfigRecord::comments, rules);
  StoreConfigLines(&ConfigRecord::cutComms, cuts);
  EXPECT_EQ(Config.comments.count, 3);
  EXPECT_STREQ(Config.comments.lines[1].w[0], ".TXT");
  // The moved .MP3 rule, whose second word is still empty.
  EXPECT_STREQ(Config.comments.lines[2].w[1], "");
  EXPECT_EQ(Config.cutComms.count, 100);
  // Neither list was stored here, so both must still hold what was parsed, including the line
  // break inside the template.
  EXPECT_STREQ(Config.begLists.lines[0].w[1], "a\nb");
  EXPECT_STREQ(Config.packs.lines[0].w[2], "zip");
}

}  // namespace
