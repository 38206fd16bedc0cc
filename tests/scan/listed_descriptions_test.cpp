// Descriptions taken from the files.bbs and descript.ion that other programs
// keep beside the files: one SCAN over a directory per case, each file's
// stored description checked.
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"

namespace {

// Checks that SCAN takes descriptions from a list lying beside the files. Cases() is a table of
// lists with the descriptions each should give; the first test lays out every case in its own
// directory and area, scans once, and compares the stored areas by index. The other two tests
// build small trees by hand for the order of the rules and for areas that share a directory. All
// of them fill the sandbox's configuration and files first, then call Scan, then read the database
// back through Stored.
struct Expected {
  std::string file;         // made in the case's directory, its size its place in the case
  std::string description;  // stored; "none" is the ELSE rule's text
};

// The files need not match the list: one that the list lacks is expected to get "none", and the
// list name is written in capitals or small letters because both must be found.
struct ListCase {
  const char* what;
  std::string listName;  // "" for no list
  std::string listText;
  std::vector<Expected> files;
};

// Longer than any description can be; the case using it expects 9999 bytes.
const std::string kLongLine(20000, 'x');

// A list of some megabytes, read in several pieces, whose last entry ends
// the file without a line feed.
std::string ListOfPieces() {
  std::string text;
  for (int i = 0; i < 90000; ++i) text += "FILLER" + std::to_string(i) + ".ZIP Filler of the list\n";
  return text + "LAST.ZIP The last entry";
}

std::vector<ListCase> Cases() {
  return {
      {"LF lines, names in any case", "files.bbs",
       "ALPHA.ZIP  Alpha tool\nbeta.zip\tBeta tool  \n",
       {{"alpha.zip", "Alpha tool"}, {"Beta.ZIP", "Beta tool"}, {"gamma.zip", "none"}}},
      {"CR LF lines, every continuation form", "FILES.BBS",
       "TOOL.ZIP   First line\r\n           | second line\r\n           +third\r\n"
       "            fourth\r\n\t|  fifth  \r\nNEXT.ZIP Next\r\n",
       {{"tool.zip", "First line\r\nsecond line\r\nthird\r\nfourth\r\nfifth"}, {"next.zip", "Next"}}},
      {"download counters", "files.bbs",
       "GAME.ZIP [03] A game\nTOOL.ZIP[ 7]  Not a counter after the name\nODD.ZIP [ab] Kept\n"
       "\"Long name.zip\" [12] Quoted with a counter\n\"quoted.zip\"Tight\n",
       {{"game.zip", "A game"},
        {"Long name.zip", "Quoted with a counter"},
        {"odd.zip", "[ab] Kept"},
        {"quoted.zip", "Tight"}}},
      {"headers, rules and empty lines are no entries", "files.bbs",
       "----------\n Area: Utilities\n\nA.ZIP desc a\n-------\n Not a continuation\nB.ZIP desc b\n\n"
       "  orphan\nC.ZIP\n   | Only on the next line\nEMPTY.ZIP\n",
       {{"a.zip", "desc a"}, {"b.zip", "desc b"}, {"c.zip", "Only on the next line"}, {"empty.zip", "none"}}},
      {"the first of twins counts", "files.bbs", "twin.zip One\nTWIN.ZIP Two\n",
       {{"Twin.zip", "One"}, {"TWIN.ZIP", "One"}}},
      {"tabs, zero bytes, end-of-file byte", "files.bbs",
       std::string("TAB.ZIP a\tb\0c\rd\nEOF.ZIP before\n\x1A" "AFTER.ZIP after\n", 48),
       {{"tab.zip", "a b c d"}, {"eof.zip", "before"}, {"after.zip", "none"}}},
      {"a line longer than a description", "files.bbs", "BIG.ZIP " + kLongLine + "\n",
       {{"big.zip", std::string(9999, 'x')}}},
      {"a list read in several pieces", "files.bbs", ListOfPieces(),
       {{"last.zip", "The last entry"}, {"filler7.zip", "Filler of the list"}}},
      {"no list at all", "", "", {{"lonely.zip", "none"}}},
      {"written on a UTF-8 host", "files.bbs",
       "\xEF\xBB\xBFRU.ZIP \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n",
       {{"ru.zip", "\x8F\xE0\xA8\xA2\xA5\xE2"}}},
      {"descript.ion forms", "DESCRIPT.ION",
       "plain.txt Plain text\n\"long name.txt\" Long one\r\nmulti.txt Line one\\nLine two\x04\xC2\r\n"
       "lit.txt a\\nb\nplugin.txt Text\x04" "data\n  indented.txt no name\n",
       {{"plain.txt", "Plain text"},
        {"long name.txt", "Long one"},
        {"multi.txt", "Line one\r\nLine two"},
        {"lit.txt", "a\\nb"},
        {"plugin.txt", "Text"},
        {"indented.txt", "none"}}},
  };
}

class ListedDescriptionsTest : public ScanSandbox {
 protected:
  // Compares names exactly, so Twin.zip and TWIN.ZIP are told apart. The text for a missing file
  // differs from "none", so a file that was never stored is not mistaken for one without a
  // description.
  std::string DescriptionIn(const StoredArea& area, const std::string& name) {
    for (const StoredFile& file : area.files) {
      if (file.longName == name) return file.description;
    }
    return "<not stored>";
  }
};

TEST_F(ListedDescriptionsTest, EachListFormGivesTheStoredDescriptions) {
  std::vector<ListCase> cases = Cases();
  for (size_t c = 0; c < cases.size(); ++c) {
    std::string area = "case" + std::to_string(c);
    // Areas are added in the order of the cases, which is what lets the checks below use
    // db.areas[c] for case c.
    AddArea({(area + "/*.*").c_str(), ("AREA" + std::to_string(c)).c_str()});
    if (!cases[c].listName.empty()) MakeFile(area + "/" + cases[c].listName, cases[c].listText);
    // Sizes differ, so that names differing only in case are two files.
    std::string bytes = "data";
    for (const Expected& file : cases[c].files) {
      MakeFile(area + "/" + file.file, bytes);
      bytes += "+";
    }
  }
  // Each case has at most one list, so the other list rule finds nothing and passes the file on;
  // ELSE stands last to catch what both lack.
  AddComment("FILES.BBS", "%1S");
  AddComment("DESCRIPT.ION", "%1S");
  AddComment("ELSE", "none");
  Scan();

  StoredDatabase db = Stored();
  ExpectConsistent(db);
  // Must stop the test on a mismatch, because the loop indexes db.areas by case.
  ASSERT_EQ(db.areas.size(), cases.size());
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].what);
    EXPECT_EQ(db.areas[c].files.size(), cases[c].files.size()) << "the lists themselves are not listed";
    for (const Expected& file : cases[c].files) {
      EXPECT_EQ(DescriptionIn(db.areas[c], file.file), file.description) << file.file;
    }
  }
}

// The rules are tried in order; a file that one list lacks gets the other's
// text, and the format is applied to what the list holds.
TEST_F(ListedDescriptionsTest, RulesTakeTurnsAndFormatTheText) {
  AddArea({"area/*.*", "MAIN"});
  MakeFile("area/files.bbs", "BOTH.ZIP From files.bbs\n");
  MakeFile("area/descript.ion", "both.zip From descript.ion\nonly.zip Only in descript.ion\n");
  MakeFile("area/both.zip", "data");
  MakeFile("area/only.zip", "data");
  // Different brackets show which rule supplied a text. both.zip is in both lists and must come
  // from the first rule.
  AddComment("FILES.BBS", "<%1S>");
  AddComment("DESCRIPT.ION", "(%1S)");
  AddComment("ELSE", "none");
  Scan();
  StoredDatabase db = Stored();
  ASSERT_EQ(db.areas.size(), 1u);
  EXPECT_EQ(FileNames(db.areas[0]), (std::vector<std::string>{"both.zip", "only.zip"}));
  EXPECT_EQ(DescriptionIn(db.areas[0], "both.zip"), "<From files.bbs>");
  EXPECT_EQ(DescriptionIn(db.areas[0], "only.zip"), "(Only in descript.ion)");
}

// Two areas over one directory (different masks): the second finds the list
// the first read, also after the walk went through other directories.
TEST_F(ListedDescriptionsTest, AreasSharingADirectoryBothFindTheirEntries) {
  AddArea({"shared/*.zip", "ZIPS"});
  AddArea({"other/*.*", "OTHER"});
  AddArea({"shared/*.txt", "TEXTS"});
  // One list serves both masks: a.zip is stored in the first area and b.txt in the third, with
  // another directory's list read in between.
  MakeFile("shared/files.bbs", "a.zip Archive\nb.txt Text\n");
  MakeFile("other/files.bbs", "c.zip Other\n");
  MakeFile("shared/a.zip", "data");
  MakeFile("shared/b.txt", "data");
  MakeFile("other/c.zip", "data");
  AddComment("FILES.BBS", "%1S");
  AddComment("ELSE", "none");
  Scan();
  StoredDatabase db = Stored();
  ASSERT_EQ(db.areas.size(), 3u);
  EXPECT_EQ(DescriptionIn(db.areas[0], "a.zip"), "Archive");
  EXPECT_EQ(DescriptionIn(db.areas[1], "c.zip"), "Other");
  EXPECT_EQ(DescriptionIn(db.areas[2], "b.txt"), "Text");
}

}  // namespace
