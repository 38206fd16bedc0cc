// The keyboard of a dialog window through the real frame loop: the focus in
// reading order (Tab, Shift+Tab, a click), Enter and Esc against the default and
// the Cancel button, the keys of a drop-down, Space on a focused button, and
// keys with Ctrl or Alt held typing nothing.
#include "widgets/dialog_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/gui_run.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/edit_text.h"
#include "widgets/key_script.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {


std::string ItemOf(Widget* window, int id, int item) {
  std::string text(window->HandleMessage(MsgListLength, id, nullptr, item) + 1, '\0');
  window->HandleMessage(MsgListCopy, id, text.data(), item);
  text.resize(text.size() - 1);
  return text;
}

// A dialog at (100, 100) on the Task, client origin (104, 120). In reading
// order: the field (1), the list (3), the drop-down (2), the multi-line field
// (4), OK (5), Cancel (6).
constexpr int Field = 1, Choice = 2, Names = 3, Text = 4, Ok = 5, Cancel = 6;
constexpr int kClientX = 104, kClientY = 120;

Window* MakeDialog(Task* task) {
  auto* w = new Window(task, GuiEventCallback, 100, 100, 400, 300, "Keys", 1, static_cast<int32_t>(FaceGrey()));
  new Edit(w, nullptr, 10, 10, 110, 25, "", kEditEditable | kEditNotify, Field, 0, 20);
  new Edit(w, nullptr, 10, 30, 110, 45, "", kEditDropDown | kEditNotify, Choice, 0, 20);
  w->HandleMessage(MsgEditAddChoice, Choice, "one");
  w->HandleMessage(MsgEditAddChoice, Choice, "two");
  new List(w, nullptr, 130, 10, 230, 90, kListEditable | kListNotify, Names, 0, 20);
  w->HandleMessage(MsgListInsert, Names, "first", 0);
  new Edit(w, nullptr, 10, 50, 110, 90, "", kEditEditable | kEditMultiLine | kEditNotify, Text, 0, 200);
  new Button(w, nullptr, 10, 100, 50, 115, "OK", kButtonNotify, Ok, FaceGrey());
  new Button(w, nullptr, 60, 100, 110, 115, "Cancel", kButtonNotify, Cancel, FaceGrey());
  return w;
}

TEST(DialogKeys, KeyScriptsAgainstTheControls) {
  struct Case {
    const char* what;
    int clickX, clickY;  // a click in client coordinates first, none when negative
    const char* keys;
    std::string field, choice, item, text;
    std::vector<int> buttons;  // the buttons clicked, in order
  };
  const Case cases[] = {
      {"Tab from no focus goes to the first control", -1, -1, "{Tab}abc", "abc", "", "first", "", {}},
      {"Tab goes on in reading order: the list after the field", 20, 17, "x{Tab}y", "x", "", "yfirst", "", {}},
      {"Shift+Tab from the field wraps to Cancel, Space presses it", 20, 17, "{Shift+Tab}{Space}", "", "",
       "first", "", {Cancel}},
      {"Enter in a field presses OK", 20, 17, "ab{Enter}", "ab", "", "first", "", {Ok}},
      {"Enter presses OK also while another button has the focus", 20, 17, "{Shift+Tab}{Enter}", "", "",
       "first", "", {Ok}},
      {"Esc is Cancel", 20, 17, "ab{Esc}", "ab", "", "first", "", {Cancel}},
      {"Enter in the multi-line field is a new line, Ctrl+Enter is OK", 20, 60, "a{Enter}b{Ctrl+Enter}", "",
       "", "first", "a\r\nb", {Ok}},
      {"F4 opens the drop-down, Down and Enter choose, Esc closes only the list", 20, 17,
       "{Tab}{Tab}{F4}{Down}{Down}{Enter}{F4}{Esc}", "", "two", "first", "", {}},
      {"Esc on the open drop-down, then Esc on the dialog", 20, 37, "{Space}{Esc}{Esc}", "", "", "first", "",
       {Cancel}},
      {"Ctrl or Alt with a letter types nothing", 20, 17, "a{Ctrl+k}{Alt+k}b", "ab", "",
       "first", "", {}},
      {"a click on a button gives it the focus", 65, 107, "{Space}", "", "", "first", "", {Cancel, Cancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window* dialog = nullptr;
    std::string field, choice, item, text;
    std::vector<int> buttons;
    GuiRun run;
    run.build = [&](Task* task) { dialog = MakeDialog(task); };
    run.onEvent = [&](Widget* widget, int event) {
      if (widget == dialog && (event == EvNotify + Ok || event == EvNotify + Cancel))
        buttons.push_back(event - EvNotify);
    };
    run.onFrame = [&](Task*, int) {
      field = EditTextOf(dialog, Field);
      choice = EditTextOf(dialog, Choice);
      item = ItemOf(dialog, Names, 0);
      text = EditTextOf(dialog, Text);
    };
    Timeline().Wait(1);
    if (c.clickX >= 0) Timeline().Move(kClientX + c.clickX, kClientY + c.clickY).Press().Release();
    TypeKeys(c.keys);
    Timeline().Wait(2);
    // KESTRAN_TEST_SCREENS=<dir> keeps each case's last screen there, to look at the focus marks.
    if (const char* keep = std::getenv("KESTRAN_TEST_SCREENS"); keep != nullptr && *keep != 0)
      Timeline().Save(std::string(keep) + "/dialog-keys-" + std::to_string(&c - cases) + ".png");
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(buttons, c.buttons);
  }
}

// Keys reach only the front window: a field of a window behind another keeps
// its focus but takes no typing until its window is in front again.
TEST(DialogKeys, OnlyTheFrontWindowTakesKeys) {
  Window* back = nullptr;
  std::string typed;
  GuiRun run;
  run.build = [&](Task* task) {
    back = MakeDialog(task);
    new Window(task, nullptr, 450, 100, 700, 300, "Front", 1, 0);
  };
  run.onFrame = [&](Task*, int) { typed = EditTextOf(back, Field); };
  Timeline().Wait(1);
  // The click brings the back window to the front and focuses its field.
  Timeline().Move(kClientX + 20, kClientY + 17).Press().Release();
  TypeKeys("a");
  Timeline().Move(500, 200).Press().Release();  // the other window to the front
  TypeKeys("b");
  Timeline().Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(typed, "a");
}

}  // namespace
