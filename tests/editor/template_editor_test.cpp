// The template editor through the real frame loop: Insert puts the macro in at
// the caret with the parameters its kind gives it, OK hands an unchanged text
// back byte for byte and a changed one as the field holds it, Apply then Cancel
// keeps what Apply handed back, and texts at the byte limit.
#include "editor/template_editor.h"

#include <string>
#include <vector>

#include "editor/dialog_fixture.h"
#include "support/golden_image.h"

namespace {

// The editor lies at (50, 100) on the Task.
const ClientArea kEditor(50, 100);

void ClickText() { kEditor.Click(300, 150); }
void ClickCode() { kEditor.ClickIn(645, 178, 730, 193); }
void ClickLength() { kEditor.ClickIn(645, 220, 730, 235); }
void ClickInsert() { kEditor.ClickIn(645, 245, 730, 260); }
void ClickOk() { kEditor.ClickIn(140, 346, 176, 361); }
void ClickApply() { kEditor.ClickIn(316, 346, 376, 361); }
void ClickCancel() { kEditor.ClickIn(516, 346, 584, 361); }
// Item k of the macro list: a click on its first row, then Down k times.
void SelectMacro(int k) {
  kEditor.ClickRow(645, 22, 0);
  std::string keys;
  for (int i = 0; i < k; i++) keys += "{Down}";
  Type(keys);
}

class EditorRun : public DialogRun {
 protected:
  // Runs the editor for kind on text with what the timeline holds.
  void Edit(TemplateKind kind, const std::string& text) {
    handed.clear();
    Run([&](Widget* desktop) {
      return OpenTemplateEditor(desktop->parent, kind, text,
                                [this](const std::string& back) { handed.push_back(back); });
    });
    EXPECT_FALSE(TemplateEditorOpen());
  }
  std::vector<std::string> handed;
};

TEST_F(EditorRun, InsertPutsTheMacroAtTheCaret) {
  struct Case {
    TemplateKind kind;
    int item;
    const char* code;
    const char* length;
    const char* inserted;
  } cases[] = {
      {TemplateKind::CntArea, 4, "32", "05", "%SIZE&32&05"},
      {TemplateKind::CntArea, 1, "32", "05", "%FOR(COMM||LFILE){}"},
      {TemplateKind::CntArea, 11, "", "", "%COMM&&"},
      {TemplateKind::CntArea, 15, "32", "05", "%ULFILE"},
      {TemplateKind::EndList, 1, "32", "05", "%FOR(AREA){}"},
      {TemplateKind::EndList, 2, "32", "05", "%NUMB&32&05"},
      {TemplateKind::BegList, 0, "48", "02", "%ENTER"},
      {TemplateKind::BegArea, 2, "32", "30", "%AREA&32&30"},
      {TemplateKind::Comment, 3, "32", "05", "%3S"},
      {TemplateKind::EndArea, 0, "32", "05", "%ENTER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inserted);
    Timeline().Wait(2);
    ClickText();
    Type("{Home}{Right}");
    ClickCode();
    Type(c.code);
    ClickLength();
    Type(c.length);
    SelectMacro(c.item);
    ClickInsert();
    ClickOk();
    Timeline().Wait(2);
    Edit(c.kind, "ab");
    EXPECT_EQ(handed, std::vector<std::string>{std::string("a") + c.inserted + "b"});
    EXPECT_EQ(windowsLeft, 0);
  }
}

// The macro list is read-only: typing on "%2S" changes nothing Insert puts in,
// and Enter there presses OK.
TEST_F(EditorRun, TheMacroListTakesNoTyping) {
  Timeline().Wait(2);
  ClickText();
  Type("{End}");
  SelectMacro(2);
  Type("ZZ{BS}{Del}");
  ClickInsert();
  kEditor.ClickRow(645, 22, 2);
  Type("{Enter}");
  Timeline().Wait(2);
  Edit(TemplateKind::Comment, "x");
  EXPECT_EQ(handed, std::vector<std::string>{"x%2S"});
  EXPECT_EQ(windowsLeft, 0);
}

// Every row of the file lines' macro list can be told from the others: the two
// loops, too long for the list and alike but for one letter, show where they
// differ; scrolled down, the list ends with %WCOMM and %ULFILE.
TEST_F(EditorRun, EveryMacroOfTheListCanBeToldApart) {
  const int left = kEditor.originX + 645, top = kEditor.originY + 22;
  for (int scrolled : {0, 1}) {
    SCOPED_TRACE(scrolled ? "scrolled to the end" : "as opened");
    PixelArea list;
    frameCheck = [&](Task*) {
      if (TemplateEditorOpen()) list = BackBufferArea(left, top, 86, 130);
    };
    Timeline().Wait(2);
    if (scrolled) SelectMacro(15);
    Timeline().Wait(2);
    ClickCancel();
    Timeline().Wait(2);
    Edit(TemplateKind::CntArea, "");
    frameCheck = nullptr;
    ASSERT_EQ(list.height, 130);
    ExpectMatchesGolden(scrolled ? "editor/data/macro_list_end.png" : "editor/data/macro_list.png", list);
    if (scrolled) continue;
    // Rows 1 and 2 (the loops), their text cells only.
    auto row = [&](int r) {
      std::vector<uint32_t> cells;
      for (int y = 2 + 16 * r; y < 18 + 16 * r; ++y)
        for (int x = 2; x < 68; ++x) cells.push_back(list.pixels[static_cast<size_t>(y) * list.width + x]);
      return cells;
    };
    EXPECT_NE(row(1), row(2));
  }
}

TEST_F(EditorRun, UnchangedTextsComeBackByteForByte) {
  const std::string texts[] = {
      "%ENTER\n%FOR(COMM||LFILE){%COMM}\n",  // lone LF, as brace groups keep them
      "a\rb\r",                            // lone CR
      "a\r\nb\n\rc",                       // mixed
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Timeline().Wait(2);
    ClickText();
    Type("{End}x{BS}");  // typed and taken back: the text is as it was
    ClickOk();
    Timeline().Wait(2);
    Edit(TemplateKind::CntArea, text);
    EXPECT_EQ(handed, std::vector<std::string>{text});
  }
  // A changed text comes back as the field holds it: lines joined with CR LF.
  Timeline().Wait(2);
  kEditor.Click(10, 8);
  Type("{End}!");
  ClickOk();
  Timeline().Wait(2);
  Edit(TemplateKind::CntArea, "ab\ncd\re");
  EXPECT_EQ(handed, std::vector<std::string>{"ab!\r\ncd\r\ne"});
}

TEST_F(EditorRun, ApplyThenCancelKeepsWhatApplyHandedBack) {
  Timeline().Wait(2);
  kEditor.Click(10, 8);
  Type("{End}1");
  ClickApply();
  kEditor.Click(10, 8);
  Type("{End}2");
  ClickCancel();
  Timeline().Wait(2);
  Edit(TemplateKind::Comment, "%1S\n");
  EXPECT_EQ(handed, std::vector<std::string>{"%1S1\r\n"});
  EXPECT_EQ(windowsLeft, 0);

  // Apply of the unchanged text, then OK after it: the text as given, twice.
  Timeline().Wait(2);
  ClickApply();
  ClickOk();
  Timeline().Wait(2);
  Edit(TemplateKind::Comment, "a\nb");
  EXPECT_EQ(handed, (std::vector<std::string>{"a\nb", "a\nb"}));
}

TEST_F(EditorRun, TextsAtTheByteLimit) {
  // 65,535 bytes fit; an insert that would pass them is refused, and OK hands
  // the text back as it was.
  std::string full(kLongTextLimit, 'x');
  Timeline().Wait(2);
  ClickText();
  SelectMacro(0);
  ClickInsert();
  Timeline().Wait(4);
  ClickOk();
  Timeline().Wait(2);
  Edit(TemplateKind::CntArea, full);
  EXPECT_EQ(handed, std::vector<std::string>{full});

  // One that grows past them when its bare breaks become CR LF cannot be held
  // whole: unchanged it comes back whole, changed it is not handed back.
  std::string longer(kLongTextLimit - 10, 'y');
  for (int i = 1; i <= 20; i++) longer[i * 100] = '\n';
  Timeline().Wait(5);  // the notice that the text is cut, answered
  ClickOk();
  Timeline().Wait(2);
  Edit(TemplateKind::CntArea, longer);
  EXPECT_EQ(handed, std::vector<std::string>{longer});

  Timeline().Wait(5);
  kEditor.Click(10, 8);
  Type("{Home}{Del}");  // a full field takes no typing, but a deletion
  ClickOk();
  Timeline().Wait(4);
  ClickCancel();
  Timeline().Wait(2);
  Edit(TemplateKind::CntArea, longer);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_EQ(notices, 4);  // the refused insert, the cut text at each opening, the refused change
}

}  // namespace
