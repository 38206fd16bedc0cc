// The demo node's templates and description formats opened in the template
// editor and closed with OK, then applied: kestran2.dat is what COMPILE made,
// byte for byte, bare line breaks and all. An edited template is stored as the
// editor gives it, and nothing else changes.
#include <string>

#include "editor/comment_dialog.h"
#include "editor/dialog_fixture.h"
#include "editor/format_dialog.h"
#include "editor/template_editor.h"
#include "editor/working_lines.h"
#include "platform/files.h"

namespace {

const ClientArea kEditor(50, 100);

std::string DemoConfig() {
  return ReadFileBytes(std::string(KESTRAN_SOURCE_DIR) + "/examples/demo/kestran2.cfg");
}

struct TemplateList {
  ConfigList ConfigRecord::*list;
  TemplateKind kind;
};
const TemplateList kTemplateLists[] = {
    {&ConfigRecord::begLists, TemplateKind::BegList}, {&ConfigRecord::endLists, TemplateKind::EndList},
    {&ConfigRecord::begAreas, TemplateKind::BegArea}, {&ConfigRecord::cntAreas, TemplateKind::CntArea},
    {&ConfigRecord::endAreas, TemplateKind::EndArea},
};

struct Edited {
  ConfigList ConfigRecord::*list;
  WorkingLines lines;
};
void StoreEdited(const void* edited) {
  const Edited& e = *static_cast<const Edited*>(edited);
  StoreConfigLines(e.list, e.lines);
}

class TemplateRoundTrip : public DialogRun {
 protected:
  // Opens line `at` of the list in the editor with what the timeline holds, and
  // applies the working copy it was handed back into.
  void EditAndApply(const TemplateList& list, int at) {
    Edited edited{list.list, CopyConfigLines(list.list)};
    Run([&](Widget* desktop) {
      return OpenTemplateEditor(desktop->parent, list.kind, edited.lines[at].words[1],
                                [&](const std::string& text) { edited.lines[at].words[1] = text; });
    });
    std::string notice;
    EXPECT_EQ(ApplyConfigChange(StoreEdited, &edited, notice), kApplySaved) << notice;
  }
};

TEST_F(TemplateRoundTrip, EveryDemoTemplateOpenedAndClosedWithOkIsStoredAsItWas) {
  Node(DemoConfig());
  ASSERT_NE(storedBefore.find("%ENTER\n%FOR("), std::string::npos);  // bare breaks are there
  int opened = 0;
  for (const TemplateList& list : kTemplateLists) {
    for (int at = 0; at < (Config.*list.list).count; at++) {
      Timeline().Wait(2);
      kEditor.Click(300, 100);
      kEditor.ClickIn(140, 346, 176, 361);  // OK
      Timeline().Wait(2);
      EditAndApply(list, at);
      ++opened;
    }
  }
  EXPECT_EQ(opened, 15);  // the five kinds of the PLAIN, SHORT and WEB formats
  EXPECT_EQ(Stored(), storedBefore);

  // The rules' formats through the Comment dialog: Edit, OK, OK.
  for (int rule = 0; rule < Config.comments.count; rule++) {
    const ClientArea dialog = DialogArea();
    Timeline().Wait(2);
    dialog.ClickRow(6, 22, rule);
    dialog.ClickIn(98, 161, 135, 176);  // Edit
    Timeline().Wait(2);
    kEditor.ClickIn(140, 346, 176, 361);
    Timeline().Wait(2);
    dialog.ClickIn(19, 196, 55, 211);  // OK
    Timeline().Wait(2);
    Run(OpenCommentDialog);
  }
  EXPECT_EQ(Stored(), storedBefore);
}

// As a sysop does it: Format, the PLAIN line of the CntArea column, Edit, OK, OK.
TEST_F(TemplateRoundTrip, AFileLineTemplateOpenedFromTheFormatDialogIsStoredAsItWas) {
  Node(DemoConfig());
  ASSERT_NE(std::string(Config.cntAreas.lines[0].w[1]).find('\n'), std::string::npos);
  const ClientArea format = DialogArea();
  const int column = 6 + 79 * 3;  // the fourth column, CntArea
  Timeline().Wait(2);
  format.ClickRow(column, 22, 0);
  format.ClickIn(column, 201, column + 66, 216);  // Edit
  Timeline().Wait(2);
  kEditor.Click(300, 100);
  kEditor.ClickIn(140, 346, 176, 361);  // OK of the editor
  Timeline().Wait(2);
  format.ClickIn(57, 236, 93, 251);  // OK of the dialog
  Timeline().Wait(2);
  bool editorSeen = false;
  frameCheck = [&](Task*) { editorSeen = editorSeen || TemplateEditorOpen(); };
  Run(OpenFormatDialog);
  EXPECT_TRUE(editorSeen);
  EXPECT_EQ(windowsLeft, 0);
  EXPECT_EQ(Stored(), storedBefore);
  EXPECT_EQ(dir.Read("kestran2.dat.bak"), storedBefore);  // it was saved, not left alone
}

TEST_F(TemplateRoundTrip, AnEditedTemplateIsStoredAsTheEditorGivesIt) {
  Node(DemoConfig());
  std::string before = DumpConfig();
  std::string old = Config.cntAreas.lines[0].w[1];
  Timeline().Wait(2);
  kEditor.Click(10, 8);
  Type("{End}!");
  kEditor.ClickIn(140, 346, 176, 361);
  Timeline().Wait(2);
  EditAndApply(kTemplateLists[3], 0);

  std::string edited = old;
  edited.insert(edited.find('\n'), "!");
  size_t at = 0;
  while ((at = edited.find('\n', at)) != std::string::npos) {
    edited.replace(at, 1, "\r\n");
    at += 2;
  }
  EXPECT_EQ(std::string(Config.cntAreas.lines[0].w[1]), edited);
  std::string expected = before;
  expected.replace(expected.find(old), old.size(), edited);
  EXPECT_EQ(DumpConfig(), expected);
}

}  // namespace
