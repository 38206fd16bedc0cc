// The clipboard of the text widgets through the real frame loop and the headless
// display's clipboard: selections by Shift and the caret keys or by dragging,
// copy, cut and paste by both sets of keys, CP866 against the desktop's UTF-8,
// and the field's capacity.
#include "widgets/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "support/gui_run.h"
#include "widgets/edit.h"
#include "widgets/edit_text.h"
#include "widgets/key_script.h"
#include "widgets/list.h"

namespace {

// A plain function passed as the note handler can't capture a local, so the notes are kept at
// namespace scope; RunCase empties them before each run.
std::vector<std::string> notes;
void KeepNote(const char* text) { notes.push_back(text); }

// A field at (100, 100), 25 columns wide (three rows when multi-line); the
// clipboard holds clipboard (UTF-8) before the run. A click on column
// clickColumn focuses the field; a drag goes on to dragColumn.
struct Case {
  const char* what;
  bool multiLine;
  const char* initial;
  // The most characters the field may hold, counting those already there: with 10, "hello" has
  // room for five more, so pasting "0123456789" gives "hello01234".
  int limit;
  const char* clipboard;
  // A click past the end of the text puts the caret after its last character, which is why column
  // 9 serves for "hello".
  int clickColumn, dragColumn;  // dragColumn < 0: a plain click
  const char* keys;
  const char* text;           // the field's text afterwards (CP866)
  const char* clipboardAfter;  // UTF-8
  // Calls of the note handler, not characters lost: two euro signs in one paste still make 1.
  int notes;
};

// Plays one case as a GUI run of its own: build makes the field, the timeline clicks and types,
// onFrame copies the results out, and the checks come after the run.
void RunCase(const Case& c) {
  SCOPED_TRACE(c.what);
  notes.clear();
  SetClipboardNoteHandler(KeepNote);
  Edit* edit = nullptr;
  std::string text, clipboard;
  GuiRun run;
  run.build = [&](Task* task) {
    // Set for every case, even to "", so that nothing an earlier case copied can be taken for this
    // one's result.
    DisplaySetClipboardUtf8(c.clipboard);
    int style = kEditEditable | (c.multiLine ? kEditMultiLine : 0);
    // Both corners are inclusive: 100 to 299 is 200 pixels, 25 columns of 8; 100 to 115 is one row
    // of 16 and 100 to 147 three.
    edit = new Edit(task, nullptr, 100, 100, 299, c.multiLine ? 147 : 115, c.initial, style, 1, 0, c.limit);
  };
  // Every frame overwrites the copies, so the checks see the state of the last frame without
  // reaching into the field after the run.
  run.onFrame = [&](Task*, int) {
    text = EditTextOf(edit);
    clipboard = DisplayClipboardUtf8();
  };
  // The left edge of a column's cell: a drag from column 1 to 4 goes from x 108 to 132 and selects
  // the three characters between, "ell" of "hello". The y of 108 lies in the middle of the first
  // row.
  auto x = [](int column) { return 100 + 8 * column; };
  Timeline().Move(x(c.clickColumn), 108).Press();
  // Must stay between Press and Release: the move selects only while the button is down.
  if (c.dragColumn >= 0) Timeline().Move(x(c.dragColumn), 108).Wait(1);
  Timeline().Release();
  TypeKeys(c.keys);
  Timeline().Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  // Taken out before the checks, so that later tests don't add to these notes.
  SetClipboardNoteHandler(nullptr);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(clipboard, c.clipboardAfter);
  EXPECT_EQ(static_cast<int>(notes.size()), c.notes);
}

TEST(Clipboard, FieldsAgainstKeyScripts) {
  // Line ends differ by side: the field keeps CR LF, the clipboard gets LF. In the Shift+Down case
  // the caret goes from after "a" to after "c", the copy is "b\nc", and Del leaves "ad".
  const Case cases[] = {
      {"Shift+Home selects, Ctrl+C copies", false, "hello", 20, "", 9, -1, "{Shift+Home}{Ctrl+c}", "hello",
       "hello", 0},
      {"Ctrl+X cuts the selection", false, "hello", 20, "", 9, -1, "{Shift+Left}{Shift+Left}{Ctrl+x}", "hel", "lo",
       0},
      {"Ctrl+V pastes at the caret", false, "hello", 20, "XY", 9, -1, "{Home}{Ctrl+v}", "XYhello", "XY", 0},
      {"Ctrl+Insert copies, Shift+Insert pastes", false, "hello", 20, "", 9, -1,
       "{Shift+Home}{Ctrl+Ins}{End}{Shift+Ins}", "hellohello", "hello", 0},
      {"Shift+Delete cuts", false, "hello", 20, "", 9, -1, "{Shift+Left}{Shift+Del}", "hell", "o", 0},
      {"a paste obeys the field's capacity", false, "hello", 10, "0123456789", 9, -1, "{Ctrl+v}", "hello01234",
       "0123456789", 0},
      {"a paste replaces the selection", false, "hello", 20, "XY", 9, -1, "{Shift+Home}{Ctrl+v}", "XY", "XY", 0},
      {"typing replaces the selection, Backspace deletes it", false, "hello", 20, "", 9, -1,
       "{Shift+Left}{Shift+Left}z{Shift+Home}{BS}", "", "", 0},
      {"a caret key alone ends the selection", false, "hello", 20, "", 9, -1, "{Shift+Left}{Left}{Ctrl+x}",
       "hello", "", 0},
      {"a drag selects", false, "hello", 20, "", 1, 4, "{Ctrl+c}", "hello", "ell", 0},
      {"Ctrl+A selects all the lines", true, "ab\r\ncd", 40, "", 1, -1, "{Ctrl+a}{Ctrl+x}", "", "ab\ncd", 0},
      {"Cyrillic comes in CP866, a character it lacks as ? with one note", false, "", 20, "жук€€", 0, -1,
       "{Ctrl+v}", "\xA6\xE3\xAA??", "жук€€", 1},
      {"Cyrillic goes out in UTF-8", false, "\xA6\xE3\xAA", 20, "", 9, -1, "{Shift+Home}{Ctrl+c}",
       "\xA6\xE3\xAA", "жук", 0},
      {"one line takes the clipboard's first line, a tab as a blank", false, "", 20, "a\tb\r\nc", 0, -1,
       "{Ctrl+v}", "a b", "a\tb\r\nc", 0},
      {"several lines go into a multi-line field", true, "", 40, "one\ntwo", 0, -1, "{Ctrl+v}x",
       "one\r\ntwox", "one\ntwo", 0},
      {"Shift+Down selects across lines; the copy has LF", true, "ab\r\ncd", 40, "", 1, -1,
       "{Shift+Down}{Ctrl+c}{Del}", "ad", "b\nc", 0},
      {"with Ctrl, a letter types nothing and copies nothing", false, "hello", 20, "", 9, -1, "{Ctrl+c}",
       "hello", "", 0},
  };
  for (const Case& c : cases) RunCase(c);
}

// A list copies its current item whole; an editable one pastes into it.
TEST(Clipboard, ListItems) {
  struct ListCase {
    const char* what;
    int style;
    const char* clipboard;
    const char* keys;
    // The text of the list's only item after the keys.
    const char* item;
    const char* clipboardAfter;
  } cases[] = {
      {"Ctrl+C copies the current item of a read-only list", kListNotify, "", "{Ctrl+c}", "names", "names"},
      {"a read-only list takes no paste", kListNotify, "X", "{Ctrl+v}", "names", "X"},
      {"Ctrl+V pastes at the caret of an editable list", kListEditable, "X\nY", "{End}{Ctrl+v}", "namesX",
       "X\nY"},
      {"Ctrl+X empties the item", kListEditable, "", "{Ctrl+x}", "", "names"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    List* list = nullptr;
    std::string item, clipboard;
    GuiRun run;
    run.build = [&](Task* task) {
      DisplaySetClipboardUtf8(c.clipboard);
      list = new List(task, nullptr, 100, 100, 299, 200, c.style, 1, 0, 20);
      // One item only, so the click below makes it current and items[0] is the one the keys act
      // on. Ctrl+X leaves it in place with empty text.
      list->HandleMessage(MsgListInsert, 0, "names", 0);
    };
    run.onFrame = [&](Task*, int) {
      item = list->items[0];
      clipboard = DisplayClipboardUtf8();
    };
    Timeline().Move(150, 108).Press().Release();
    TypeKeys(c.keys);
    Timeline().Wait(2);
    // This stands in the test body, so a run that fails ends the remaining cases too; in RunCase
    // it ends just the one.
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(clipboard, c.clipboardAfter);
  }
}

}  // namespace
