// The Packers and Unpackers dialogs through the real frame loop: a new packer
// made by mouse and keys and stored by OK, the buttons on edge cases, Cancel.
#include "editor/archivers_dialog.h"

#include "editor/dialog_fixture.h"
#include "editor/open_dialogs.h"

namespace {

using ArchiversDialogTest = DialogRun;

const ClientArea kDialog = DialogArea();

// The controls' rectangles in the dialog.
void ClickAdd() { kDialog.ClickIn(6, 160, 35, 175); }
void ClickDeleteEntry() { kDialog.ClickIn(40, 160, 93, 175); }
void ClickInsert() { kDialog.ClickIn(207, 11, 260, 26); }
void ClickDeleteArgument() { kDialog.ClickIn(207, 31, 260, 46); }
void ClickReset() { kDialog.ClickIn(207, 51, 260, 66); }
void ClickOk() { kDialog.ClickIn(26, 195, 64, 210); }
void ClickApply() { kDialog.ClickIn(91, 195, 151, 210); }
void ClickCancel() { kDialog.ClickIn(178, 195, 246, 210); }
// Rows count from 0, so ClickEntry(1) takes the second entry.
void ClickEntry(int row) { kDialog.ClickRow(6, 5, row); }
void ClickArgument(int row) { kDialog.ClickRow(105, 11, row); }
// In the first test choice 0 turns the argument in its row into %ARCHIVE, and choice 1 turns it
// into %FILE.
void ChooseArgument(int row, int choice) { kDialog.Choose(11, 193, row, choice); }
void ClickVolume() { kDialog.ClickIn(160, 134, 260, 149); }
void ClickPath() { kDialog.ClickIn(160, 154, 260, 169); }

// These two bind the list, so that Run and RunOkCases get a function that takes nothing but the
// desktop.
Widget* OpenPackers(Widget* desktop) { return OpenArchiversDialog(desktop, ArchiverList::Packers); }
Widget* OpenUnpackers(Widget* desktop) { return OpenArchiversDialog(desktop, ArchiverList::Unpackers); }

TEST_F(ArchiversDialogTest, ANewPackerMadeByMouseAndKeysIsStoredByOk) {
  const std::string node =
      "LogFile k.log\n"
      "Unpack .ZIP .Z?? unzip -o %ARCHIVE\n"
      "Pack ARJ .A?? arj a %ARCHIVE %FILE\n";
  Node(node);
  // The clicks and keys up to Run are only queued: Run opens the dialog and plays them. The wait
  // gives the dialog its first frames before the mouse acts.
  Timeline().Wait(2);
  ClickAdd();
  ClickEntry(1);
  // A new entry starts with the name None, so four backspaces clear it. The third argument further
  // down is retyped as -j in the same way.
  Type("{End}{BS}{BS}{BS}{BS}ZIP");
  ClickPath();
  Type("zip");
  ClickInsert();
  ClickInsert();
  ClickInsert();
  ChooseArgument(0, 0);
  ClickArgument(1);
  ChooseArgument(1, 1);
  ClickArgument(2);
  Type("{End}{BS}{BS}{BS}{BS}-j");
  ClickOk();
  Timeline().Wait(2);
  Run(OpenPackers);

  EXPECT_EQ(windowsLeft, 0);
  EXPECT_FALSE(ArchiversDialogOpen(ArchiverList::Packers));
  ASSERT_EQ(Config.packs.count, 2);
  // The six words are ZIP, the empty volume, zip, %ARCHIVE, %FILE and -j. The volume left empty
  // still counts and is written as {}, which keeps the words behind it in their places.
  EXPECT_EQ(Config.packs.lines[1].wordCount, 6);
  std::string stored = Stored();
  EXPECT_EQ(stored, Compiled(node + "Pack ZIP {} zip %ARCHIVE %FILE -j\n"));
  // The save keeps the previous binary file, byte for byte, as the backup.
  EXPECT_EQ(dir.Read("kestran2.dat.bak"), storedBefore);
}

TEST_F(ArchiversDialogTest, ButtonsOnTheEdges) {
  std::string hundred;
  for (int i = 0; i < 100; i++) hundred += "Pack P" + std::to_string(i) + "\n";
  // Pack lines of the node, and those OK stores at the end.
  const OkCase cases[] = {
      {"a line of one word shows empty fields; what is typed there is kept", "Pack ZIP\n",
       [] {
         // The entry grows from one word to four. The path was never typed, so it is stored as {}
         // to hold its place before the new argument None.
         ClickVolume();
         Type(".Z??");
         ClickInsert();
       },
       "Pack ZIP .Z?? {} None\n", 0},
      {"an entry of one word left alone stays one word", "Pack ZIP\nPack ARJ - arj\n",
       [] { ClickEntry(1); }, "Pack ZIP\nPack ARJ - arj\n", 0},
      {"the fields follow the entry chosen", "Pack ZIP - zip a\nPack ARJ .A?? arj\n",
       [] {
         ClickEntry(1);
         ClickPath();
         Type("{End}2");
         ClickEntry(0);
         ClickPath();
         Type("{End}9");
       },
       "Pack ZIP - zip9 a\nPack ARJ .A?? arj2\n", 0},
      {"Reset without arguments does nothing, with them drops them", "Pack A - a\nPack B - b x y\n",
       [] {
         // The first Reset meets entry A, which has only its three leading words. The second one
         // cuts B back from five words to three.
         ClickReset();
         ClickEntry(1);
         ClickReset();
       },
       "Pack A - a\nPack B - b\n", 0},
      {"Delete of an argument takes the current one", "Pack B - b x y z\n",
       [] {
         // Row 1 is y. Once it is deleted, z moves up into row 1 and is the current argument, so
         // the second Delete takes z and only x is left.
         ClickArgument(1);
         ClickDeleteArgument();
         ClickDeleteArgument();
       },
       "Pack B - b x\n", 0},
      {"deleting the last entry empties the lists and fields; then nothing acts", "Pack A - a x\n",
       [] {
         ClickDeleteEntry();
         // From here on the list is empty, and each click or key has to leave it so: no Pack line
         // may be stored.
         ClickDeleteEntry();
         ClickInsert();
         ClickDeleteArgument();
         ClickReset();
         ClickPath();
         Type("typed");
         ClickEntry(0);
         ClickArgument(0);
       },
       "", 0},
      {"Add to an empty list makes an entry of three words", "",
       [] {
         ClickAdd();
         ClickPath();
         Type("p");
       },
       "Pack None {} p\n", 0},
      {"the 101st entry is not added, and a notice says why", hundred,
       [] {
         ClickAdd();
         Timeline().Wait(4);
       },
       hundred, 1},
      {"the eleventh word is not added, and a notice says why", "Pack Z - z 1 2 3 4 5 6 7\n",
       [] {
         // Z, the volume, z and the digits 1 to 7 make ten words, so the list of arguments is full
         // and this Insert is refused.
         ClickInsert();
         Timeline().Wait(4);
       },
       "Pack Z - z 1 2 3 4 5 6 7\n", 1},
      {"a new argument goes in before the current one", "Pack Z - z a b\n",
       [] {
         ClickArgument(1);
         ClickInsert();
       },
       "Pack Z - z a None b\n", 0},
  };
  // The scripts leave out the OK click, which is handed over here to end each of them.
  RunOkCases(cases, ClickOk, OpenPackers);
}

TEST_F(ArchiversDialogTest, CancelAfterChangesAndApplyThenCancel) {
  const std::string node = "LogFile k.log\nUnpack .ZIP - unzip %ARCHIVE\nUnpack .ARJ - arj x\n";
  Node(node);
  // Config in memory is compared as well as the file, since a change could reach one without the
  // other.
  std::string before = DumpConfig();
  Timeline().Wait(2);
  ClickAdd();
  ClickDeleteEntry();
  ClickInsert();
  ClickPath();
  Type("x");
  ClickCancel();
  Timeline().Wait(2);
  Run(OpenUnpackers);
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_EQ(DumpConfig(), before);
  EXPECT_EQ(Stored(), storedBefore);
  // A save leaves a backup, so its absence shows that Cancel wrote nothing at all.
  EXPECT_FALSE(dir.Exists("kestran2.dat.bak"));

  // Apply stores; the Cancel after it drops only what came later.
  Timeline().Wait(2);
  ClickEntry(1);
  ClickDeleteEntry();
  // Apply leaves the dialog open, so the clicks after it still reach it. Entry 1, the .ARJ line,
  // is gone for good, while the entry added next is dropped by Cancel.
  ClickApply();
  ClickAdd();
  ClickCancel();
  Timeline().Wait(2);
  Run(OpenUnpackers);
  EXPECT_EQ(Stored(), Compiled("LogFile k.log\nUnpack .ZIP - unzip %ARCHIVE\n"));
}

TEST_F(ArchiversDialogTest, AFailedSaveKeepsTheDialogAndConfigAsTheyWere) {
  Node("LogFile k.log\nPack ZIP - zip\n");
  std::string before = DumpConfig();
  // Writing a file below this name makes kestran2.dat.new a directory, so the save cannot create
  // its temporary file there and fails.
  dir.Write("kestran2.dat.new/in-the-way", "");
  bool stillOpen = false;
  // Each frame overwrites the flag, so it ends with the state in the last frame of the run, after
  // OK has failed.
  frameCheck = [&](Task*) { stillOpen = ArchiversDialogOpen(ArchiverList::Packers); };
  Timeline().Wait(2);
  ClickAdd();
  ClickOk();
  Timeline().Wait(4);
  Run(OpenPackers);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(DumpConfig(), before);
  EXPECT_EQ(Stored(), storedBefore);
}

TEST_F(ArchiversDialogTest, EachDialogOpensOnceAndBothAtOnceAndCompileClosesThem) {
  Node("Pack ZIP - zip\nUnpack .ZIP - unzip\n");
  int opened = 0, registered = 0, frames = 0;
  // Run > Compile closes the open dialogs without storing them: here after
  // an entry was added to the Packers.
  frameCheck = [&](Task*) {
    if (++frames == 3) registered = OpenDialogCount();
    // Frame 12 comes after the queued Add, so there is an unsaved change to lose when the dialogs
    // are closed.
    if (frames == 12) CloseOpenDialogs();
  };
  Timeline().Wait(3);
  ClickAdd();
  Timeline().Wait(10);
  Run([&](Widget* desktop) {
    // The second round asks for dialogs that are already open and must get null. Of the four
    // attempts two count.
    for (int i = 0; i < 2; i++) {
      opened += OpenArchiversDialog(desktop, ArchiverList::Unpackers) != nullptr;
      opened += OpenArchiversDialog(desktop, ArchiverList::Packers) != nullptr;
    }
    return nullptr;
  });
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(registered, 2);
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_EQ(OpenDialogCount(), 0);
  EXPECT_EQ(Stored(), storedBefore);
  EXPECT_FALSE(ArchiversDialogOpen(ArchiverList::Packers));
  EXPECT_FALSE(ArchiversDialogOpen(ArchiverList::Unpackers));
}

}  // namespace
