// The Comment dialog through the real frame loop: a rule inserted, named and
// given its format in the template editor, the source kinds offered, the cut
// texts, the buttons on empty and full lists, Cancel.
#include "editor/comment_dialog.h"

#include "editor/dialog_fixture.h"
#include "editor/open_dialogs.h"
#include "editor/template_editor.h"

namespace {

using CommentDialogTest = DialogRun;

const ClientArea kDialog = DialogArea();
// The template editor has an area of its own, which InsertMacroAndOk uses for its clicks while the
// editor lies over the dialog.
const ClientArea kEditor(50, 100);

void ClickInsertRule() { kDialog.ClickIn(6, 161, 35, 176); }
void ClickDeleteRule() { kDialog.ClickIn(40, 161, 93, 176); }
void ClickEdit() { kDialog.ClickIn(98, 161, 135, 176); }
void ClickInsertCut() { kDialog.ClickIn(148, 161, 177, 176); }
void ClickDeleteCut() { kDialog.ClickIn(182, 161, 235, 176); }
void ClickOk() { kDialog.ClickIn(19, 196, 55, 211); }
void ClickApply() { kDialog.ClickIn(74, 196, 134, 211); }
void ClickCancel() { kDialog.ClickIn(153, 196, 221, 211); }
void ClickRule(int row) { kDialog.ClickRow(6, 22, row); }
void ClickCut(int row) { kDialog.ClickRow(148, 22, row); }
// Choice 1 gives RFRT and choice 4 gives ELSE, as the case on the source kinds shows.
void ChooseKind(int row, int choice) { kDialog.Choose(22, 135, row, choice); }
// In the editor: macro k of the list inserted at the caret, then OK.
void InsertMacroAndOk(int k) {
  // The wait lets the editor opened by the Edit click come up. The one at the end lets it close,
  // so that the next click reaches the dialog again.
  Timeline().Wait(2);
  // Clicking row 0 first gives the Down keys a fixed start, so k presses end on macro k. In these
  // tests 0 inserts %ENTER, 1 inserts %1S and 2 inserts %2S.
  kEditor.ClickRow(645, 22, 0);
  for (int i = 0; i < k; i++) Type("{Down}");
  kEditor.ClickIn(645, 245, 730, 260);
  kEditor.ClickIn(140, 346, 176, 361);
  Timeline().Wait(2);
}

const char kNode[] = "LogFile k.log\nComment ARCH %1S\nComment ELSE {No description}\nCutComm ----\n";

TEST_F(CommentDialogTest, ARuleInsertedNamedAndFormattedIsStoredByOk) {
  Node(kNode);
  Timeline().Wait(2);
  ClickInsertRule();
  ClickRule(0);
  // The four backspaces clear the text a new rule starts with. Its format starts empty, so the one
  // macro inserted below makes up the whole of it.
  Type("{End}{BS}{BS}{BS}{BS}.TXT");
  ClickEdit();
  InsertMacroAndOk(1);
  ClickOk();
  Timeline().Wait(2);
  Run(OpenCommentDialog);
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_FALSE(CommentDialogOpen());
  std::string stored = Stored();
  EXPECT_EQ(stored, Compiled("LogFile k.log\nComment .TXT %1S\nComment ARCH %1S\n"
                             "Comment ELSE {No description}\nCutComm ----\n"));
}

TEST_F(CommentDialogTest, ButtonsOnTheEdges) {
  std::string hundredRules, hundredCuts;
  for (int i = 0; i < 100; i++) {
    hundredRules += "Comment .X" + std::to_string(i) + " x\n";
    hundredCuts += "CutComm c" + std::to_string(i) + "\n";
  }
  // Comment and CutComm lines of the node, and those OK stores at the end.
  const OkCase cases[] = {
      {"Edit, Delete and Delete do nothing on empty lists", "",
       [] {
         ClickEdit();
         ClickDeleteRule();
         ClickDeleteCut();
         ClickRule(0);
         ClickCut(0);
       },
       ""},
      {"the source kinds are offered on the rule's row", "Comment ARCH %1S\n",
       [] {
         // The first new rule goes in above ARCH and becomes RFRT. The second goes in above that
         // one and becomes ELSE, so they are stored in the reverse of the order they were made in.
         ClickInsertRule();
         ChooseKind(0, 1);
         ClickRule(2);  // below the last rule: nothing changes
         ClickInsertRule();
         ChooseKind(0, 4);
       },
       "Comment ELSE {}\nComment RFRT {}\nComment ARCH %1S\n"},
      {"each rule's format comes back into that rule (inserted at the caret: the start)", "Comment ARCH a\nComment .TXT b\n",
       [] {
         // The second rule is edited before the first, so a format handed back to a fixed row
         // would show. Macro 2 turns b into %2Sb, then macro 0 turns a into %ENTERa.
         ClickRule(1);
         ClickEdit();
         InsertMacroAndOk(2);
         ClickRule(0);
         ClickEdit();
         InsertMacroAndOk(0);
       },
       "Comment ARCH %ENTERa\nComment .TXT %2Sb\n"},
      {"Delete takes the current rule and the current cut text",
       "Comment A a\nComment B b\nCutComm x\nCutComm y\n",
       [] {
         // Rule B goes first, then A, and the third Delete meets an empty list. Of the cut texts
         // only y, in row 1, is deleted.
         ClickRule(1);
         ClickDeleteRule();
         ClickDeleteRule();
         ClickDeleteRule();
         ClickCut(1);
         ClickDeleteCut();
       },
       "CutComm x\n"},
      {"a cut text goes in at the current one", "CutComm x\nCutComm y\n",
       [] {
         // Row 1 is y. The new text takes that row and pushes y down to row 2, so the second click
         // on row 1 edits the new one.
         ClickCut(1);
         ClickInsertCut();
         ClickCut(1);
         Type("{End}{BS}{BS}{BS}{BS}--");
       },
       "CutComm x\nCutComm --\nCutComm y\n"},
      {"the 101st rule is not added, and a notice says why", hundredRules,
       [] {
         ClickInsertRule();
         Timeline().Wait(4);
       },
       hundredRules, 1},
      {"the 101st cut text is not added, and a notice says why", hundredCuts,
       [] {
         ClickInsertCut();
         Timeline().Wait(4);
       },
       hundredCuts, 1},
  };
  RunOkCases(cases, ClickOk, OpenCommentDialog);
}

TEST_F(CommentDialogTest, CancelAfterInsLeavesConfigAsItWas) {
  Node(kNode);
  std::string before = DumpConfig();
  Timeline().Wait(2);
  ClickInsertRule();
  ClickInsertCut();
  ClickRule(1);
  ClickEdit();
  // OK in the editor hands the format to the dialog's working copy only. Config must stay as it
  // was, because the dialog itself is cancelled.
  InsertMacroAndOk(3);
  ClickCancel();
  Timeline().Wait(2);
  Run(OpenCommentDialog);
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_EQ(DumpConfig(), before);
  EXPECT_EQ(Stored(), storedBefore);

  // Apply stores; the Cancel after it drops only what came later.
  Timeline().Wait(2);
  // Row 1 is the ELSE rule. Apply stores its removal, and the cut text inserted afterwards never
  // reaches the file.
  ClickRule(1);
  ClickDeleteRule();
  ClickApply();
  ClickInsertCut();
  ClickCancel();
  Timeline().Wait(2);
  Run(OpenCommentDialog);
  EXPECT_EQ(Stored(), Compiled("LogFile k.log\nComment ARCH %1S\nCutComm ----\n"));
}

TEST_F(CommentDialogTest, TheEditorIsModalAndOpensOnce) {
  Node(kNode);
  bool editorSeen = false;
  // The flag stays set once the editor has been seen, because after the run the editor is reported
  // as closed.
  frameCheck = [&](Task*) { editorSeen = editorSeen || TemplateEditorOpen(); };
  Timeline().Wait(2);
  ClickEdit();
  ClickEdit();         // the editor lies over the button now
  ClickInsertRule();   // shielded by the modal editor
  Timeline().Wait(2);
  Run(OpenCommentDialog);
  EXPECT_TRUE(editorSeen);
  // Nothing presses OK or Cancel here, so both windows are still there when the run ends. A second
  // editor would make it three.
  EXPECT_EQ(windowsLeft, 2);  // the dialog and one editor
  EXPECT_FALSE(TemplateEditorOpen());
  EXPECT_FALSE(CommentDialogOpen());
  // Even so, no dialog may stay registered as open, or it could not be opened again.
  EXPECT_EQ(OpenDialogCount(), 0);
}

}  // namespace
