// Edit: the text it holds and gives back, editing by keys and mouse through the
// real frame loop, the drop-down choices, the scroll bars, and the limits.
#include "config/text_limits.h"
#include "widgets/edit.h"
#include "widgets/edit_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <string>
#include <vector>

#include "input/mouse.h"
#include "platform/display.h"
#include "support/golden_image.h"
#include "support/gui_run.h"
#include "widgets/key_script.h"
#include "widgets/list.h"
#include "widgets/test_box.h"
#include "widgets/window.h"

namespace {

constexpr int kMultiEditable = kEditEditable | kEditMultiLine | kEditNotify;  // 261
constexpr int kLineEditable = kEditEditable | kEditNotify;                    // 257


// Fields made on the desktop of a Task run that takes no input: the checks run
// while the Task is created.
struct Standalone {
  Task* task = nullptr;
  Edit* Make(const char* text, int style, int limit = kLongTextLimit) {
    return new Edit(task, nullptr, 10, 10, 209, 105, text, style, 1, 0, limit);
  }
};

void WithFields(const std::function<void(Standalone&)>& checks) {
  GuiRun run;
  run.build = [&](Task* task) {
    Standalone box{task};
    checks(box);
  };
  ASSERT_EQ(RunGui(run), 0);
}

TEST(EditText, SplitsAtEveryKindOfBreakAndJoinsWithCrLf) {
  WithFields([&](Standalone& box) {
    struct Case {
      const char* text;
      std::vector<std::string> lines;
      const char* joined;
    } cases[] = {
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\nb", {"a", "b"}, "a\r\nb"},
        {"a\rb", {"a", "b"}, "a\r\nb"},
        {"abc\r", {"abc", ""}, "abc\r\n"},
        {"abc\n", {"abc", ""}, "abc\r\n"},
        {"", {""}, ""},
        {"x\r\n", {"x", ""}, "x\r\n"},
        {"\n\n", {"", "", ""}, "\r\n\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"tab\there\x01\x7f", {"tab\there\x01\x7f"}, "tab\there\x01\x7f"},
        // A template as the configuration stores it: the loop stays a loop.
        {"%ENTER\n%FOR(1,3)\n%FILE", {"%ENTER", "%FOR(1,3)", "%FILE"}, "%ENTER\r\n%FOR(1,3)\r\n%FILE"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
      Edit* edit = box.Make(c.text, kMultiEditable);
      EXPECT_EQ(edit->lines, c.lines);
      EXPECT_EQ(edit->lineCount, static_cast<int>(c.lines.size()));
      EXPECT_EQ(EditTextOf(edit), c.joined);
      EXPECT_EQ(edit->HandleMessage(MsgEditLength), static_cast<int>(std::strlen(c.joined)));
    }
  });
}

TEST(EditText, SingleLineFieldKeepsTheTextAsOneLine) {
  WithFields([&](Standalone& box) {
    Edit* edit = box.Make("a\nb", kLineEditable);
    EXPECT_EQ(edit->lines, std::vector<std::string>{"a\nb"});
    EXPECT_EQ(EditTextOf(edit), "a\nb");
    EXPECT_EQ(box.Make(nullptr, kLineEditable)->lines, std::vector<std::string>{""});
  });
}

TEST(EditText, LimitsAreNeverExceeded) {
  WithFields([&](Standalone& box) {
    // 150 lines: the hundredth holds the rest unsplit, so the text comes back whole.
    std::string many;
    for (int i = 0; i < 150; ++i) many += "line" + std::to_string(i) + "\n";
    Edit* edit = box.Make(many.c_str(), kMultiEditable);
    EXPECT_EQ(edit->lineCount, kEditLineCapacity);
    EXPECT_EQ(edit->lines[98], "line98");
    EXPECT_EQ(edit->lines[99].substr(0, 7), "line99\n");
    std::string expected;
    for (int i = 0; i < 99; ++i) expected += "line" + std::to_string(i) + "\r\n";
    expected += many.substr(many.find("line99"));
    EXPECT_EQ(EditTextOf(edit), expected);

    // 70,000 bytes into a 65535 field, and bare breaks that grow when joined.
    std::string big(70000, 'x');
    EXPECT_EQ(edit->HandleMessage(MsgEditSetText, 0, big.c_str()), -1);
    EXPECT_EQ(edit->HandleMessage(MsgEditLength), kLongTextLimit);
    std::string bare(kShortTextLimit - 1, 'y');
    bare[10] = '\n';
    bare[20] = '\r';
    Edit* shortField = box.Make(bare.c_str(), kMultiEditable, kShortTextLimit);
    EXPECT_LE(shortField->HandleMessage(MsgEditLength), kShortTextLimit);
    EXPECT_EQ(shortField->HandleMessage(MsgEditLength), kShortTextLimit);

    // Message 13 inserts all or nothing.
    Edit* line = box.Make("abc", kLineEditable, 5);
    EXPECT_EQ(line->HandleMessage(MsgEditInsert, 0, "xyz"), -1);
    EXPECT_EQ(EditTextOf(line), "abc");
    EXPECT_EQ(line->HandleMessage(MsgEditInsert, 0, "xy"), 0);
    EXPECT_EQ(EditTextOf(line), "xyabc");
    EXPECT_EQ(line->cursorColumn, 2);

    // The 101st choice is refused.
    for (int i = 0; i < kChoiceCapacity; ++i) ASSERT_EQ(line->HandleMessage(MsgEditAddChoice, 0, "c"), 0);
    EXPECT_EQ(line->HandleMessage(MsgEditAddChoice, 0, "c"), -1);
    EXPECT_EQ(line->choices.Count(), kChoiceCapacity);
  });
}

TEST(EditText, NewTextKeepsCaretAndScrollInsideIt) {
  WithFields([&](Standalone& box) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += std::string(40, 'a' + i) + "\n";
    Edit* edit = box.Make(lines.c_str(), kMultiEditable);
    edit->cursorLine = 19;
    edit->cursorColumn = 40;
    edit->firstLine = 15;
    edit->firstColumn = 30;
    edit->HandleMessage(MsgEditSetText, 0, "ab\ncd");
    EXPECT_EQ(edit->cursorLine, 1);
    EXPECT_EQ(edit->cursorColumn, 2);
    EXPECT_EQ(edit->firstLine, 0);
    EXPECT_EQ(edit->firstColumn, 0);
  });
}

// ---- Through the real frame loop -------------------------------------------

struct KeyCase {
  const char* initial;
  int limit;
  int clickColumn, clickLine;  // where the field is clicked before the keys
  const char* keys;
  const char* text;
  int cursorColumn, cursorLine, firstColumn, firstLine;
  int notifications;
};

// The field is 10 columns by 3 rows at (100, 100), of which a single line shows
// 9 (the caret after the ninth stays inside the field); the initial text's own
// notification is not counted.
void RunKeyCase(const KeyCase& c, int style) {
  SCOPED_TRACE(std::string(c.initial) + " | " + c.keys);
  Edit* edit = nullptr;
  int notifications = 0;
  bool built = false;
  struct Seen {
    std::string text;
    int cursorColumn, cursorLine, firstColumn, firstLine;
  } seen{};
  GuiRun run;
  run.build = [&](Task* task) {
    edit = new Edit(task, nullptr, 100, 100, 179, 147, c.initial, style, 7, 0, c.limit);
    built = true;
  };
  run.onEvent = [&](Widget* widget, int event) {
    if (built && widget->parent == nullptr && event == EvNotify + 7) ++notifications;
  };
  run.onFrame = [&](Task*, int) {
    if (edit == nullptr) return;
    seen = {EditTextOf(edit), edit->cursorColumn, edit->cursorLine, edit->firstColumn, edit->firstLine};
  };
  Timeline().Move(100 + 8 * c.clickColumn + 3, 100 + 16 * c.clickLine + 8).Press().Release();
  TypeKeys(c.keys);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(seen.text, c.text);
  EXPECT_EQ(seen.cursorColumn, c.cursorColumn);
  EXPECT_EQ(seen.cursorLine, c.cursorLine);
  EXPECT_EQ(seen.firstColumn, c.firstColumn);
  EXPECT_EQ(seen.firstLine, c.firstLine);
  EXPECT_EQ(notifications, c.notifications);
}

TEST(EditKeys, SingleLineField) {
  // Typing into a field a few bytes short of its 255: only what fits arrives.
  static const std::string nearlyFull(250, 'x');
  static const std::string full = std::string(2, 'x') + "abcde" + std::string(248, 'x');
  const KeyCase cases[] = {
      // The long text is shown as its 4 first and 4 last characters around a mark:
      // a click on the start edits there, one on the end scrolls to the end.
      {nearlyFull.c_str(), 255, 2, 0, "abcdefghij", full.c_str(), 7, 0, 0, 0, 5},
      {nearlyFull.c_str(), 255, 7, 0, "", nearlyFull.c_str(), 248, 0, 241, 0, 0},
      {"", 255, 0, 0, "abc", "abc", 3, 0, 0, 0, 3},
      {"hello", 255, 0, 0, "{End}{Left}{Left}{BS}", "helo", 2, 0, 0, 0, 1},
      {"hello", 255, 2, 0, "{Home}{Del}", "ello", 0, 0, 0, 0, 1},
      // Conditions that fail: nothing happens and nothing is reported.
      {"hello", 255, 0, 0, "{BS}{Left}{Home}{Up}{Down}", "hello", 0, 0, 0, 0, 0},
      {"hello", 255, 9, 0, "{Del}{Right}{End}", "hello", 5, 0, 0, 0, 0},
      {"ab", 255, 0, 0, "{Enter}", "ab", 0, 0, 0, 0, 0},
      // Typing past the right edge scrolls one column a character; Home scrolls back.
      {"", 255, 0, 0, "abcdefghijkl", "abcdefghijkl", 12, 0, 3, 0, 12},
      {"", 255, 0, 0, "abcdefghijkl{Home}", "abcdefghijkl", 0, 0, 0, 0, 12},
      {"abcdefghijkl", 255, 0, 0, "{End}", "abcdefghijkl", 12, 0, 3, 0, 0},
      // At the field's limit further characters are dropped.
      {"abcd", 5, 4, 0, "xyz", "abcdx", 5, 0, 0, 0, 1},
      {"Ab", 255, 1, 0, "C", "ACb", 2, 0, 0, 0, 1},
  };
  for (const KeyCase& c : cases) RunKeyCase(c, kLineEditable);
}

TEST(EditKeys, MultiLineField) {
  const KeyCase cases[] = {
      {"ab", 255, 5, 0, "{Enter}c", "ab\r\nc", 1, 1, 0, 0, 2},
      {"abcd", 255, 2, 0, "{Enter}", "ab\r\ncd", 0, 1, 0, 0, 1},
      {"ab\ncd", 255, 0, 1, "{BS}", "abcd", 2, 0, 0, 0, 1},
      {"ab\ncd", 255, 5, 0, "{Del}", "abcd", 2, 0, 0, 0, 1},
      // Backspace at the very start and Delete at the very end do nothing.
      {"ab\ncd", 255, 0, 0, "{BS}", "ab\r\ncd", 0, 0, 0, 0, 0},
      {"ab\ncd", 255, 5, 1, "{Del}", "ab\r\ncd", 2, 1, 0, 0, 0},
      // Up and Down keep the column inside the shorter line.
      {"abcdef\nxy", 255, 9, 0, "{Down}", "abcdef\r\nxy", 2, 1, 0, 0, 0},
      {"abcdef\nxy", 255, 9, 0, "{Down}{Up}", "abcdef\r\nxy", 2, 0, 0, 0, 0},
      // Lines beyond the three rows scroll the field (and bring the vertical bar).
      {"", 255, 0, 0, "{Enter}{Enter}{Enter}{Enter}", "\r\n\r\n\r\n\r\n", 0, 4, 0, 2, 4},
      {"1\n2\n3\n4\n5", 255, 0, 0, "{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Up}", "1\r\n2\r\n3\r\n4\r\n5", 0, 0,
       0, 0, 0},
      // Enter needs room for the break: at a limit of 4, "ab" + CR LF fits once.
      {"ab", 4, 5, 0, "{Enter}{Enter}", "ab\r\n", 0, 1, 0, 0, 1},
      // PgDn and PgUp by a page of three lines, Ctrl+End and Ctrl+Home to the ends.
      {"1\n2\n3\n4\n5\n6\n7", 255, 0, 0, "{PgDn}", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 0, 3, 0, 1, 0},
      {"1\n2\n3\n4\n5\n6\n7", 255, 0, 0, "{Ctrl+End}x", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7x", 2, 6, 0, 4, 1},
      {"1\n2\n3\n4\n5\n6\n7", 255, 0, 0, "{Ctrl+End}{PgUp}", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 1, 3, 0, 3,
       0},
      {"1\n2\n3\n4\n5\n6\n7", 255, 0, 0, "{Ctrl+End}{Ctrl+Home}", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 0, 0, 0,
       0, 0},
  };
  for (const KeyCase& c : cases) RunKeyCase(c, kMultiEditable);
}

// A key that acts clears its flag, so it acts once per press; one whose condition
// fails keeps it.
TEST(EditKeys, AKeyThatActsIsConsumed) {
  struct Case {
    int clickColumn;
    const char* text;
    int flagAfter;
  } cases[] = {{0, "hello", 1}, {2, "hllo", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickColumn);
    Edit* edit = nullptr;
    std::string text;
    int flag = -1;
    GuiRun run;
    run.build = [&](Task* task) {
      edit = new Edit(task, nullptr, 100, 100, 179, 115, "hello", kLineEditable, 7, 0, 255);
    };
    run.onFrame = [&](Task*, int) {
      text = EditTextOf(edit);
      flag = KeyState.keyDown[kScanBackspace];
    };
    // Backspace held for several frames: without the keyboard's repeat it acts once.
    Timeline().Move(100 + 8 * c.clickColumn + 3, 108).Press().Release().Keys({kScanBackspace}).Wait(3);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(flag, c.flagAfter);
  }
}

// ---- Drop-down choices ------------------------------------------------------

struct DropDownRun {
  std::string text;
  int notifications = 0;
  int state = -1;
  bool sawList = false, sawHighlight = false;
  bool boxPressed = false;  // the widget under the list heard the press
  int firstChoice = -1;
  std::vector<const char*> choices = {"TEXT", "VESA", "NONE"};

  // A drop-down field (100, 100)-(199, 115) with its choices over a box that
  // lies where the list opens.
  void Run() {
    GuiRun run;
    Edit* edit = nullptr;
    TestBox* under = nullptr;
    bool built = false;
    run.build = [&](Task* task) {
      under = new TestBox(task, "under", 100, 116, 199, 250);
      edit = new Edit(task, nullptr, 100, 100, 199, 115, "NONE", kEditDropDown | kEditNotify, 11, 0,
                      kShortTextLimit);
      for (const char* choice : choices) edit->HandleMessage(MsgEditAddChoice, 0, choice);
      built = true;
    };
    run.onEvent = [&](Widget* widget, int event) {
      if (built && widget->parent == nullptr && event == EvNotify + 11) ++notifications;
    };
    run.onFrame = [&](Task*, int) {
      text = EditTextOf(edit);
      state = edit->state;
      firstChoice = edit->choices.firstChoice;
      // The open list: a white box below the field, the hovered row in blue.
      if (mouseCaptured == 1 && BackPixel(190, 125) == Rgb565(255, 255, 255)) sawList = true;
      if (BackPixel(150, 140) == Rgb565(0, 0, 255)) sawHighlight = true;
      for (int code : under->handled) boxPressed |= code == MsgBringToFront;
    };
    ASSERT_EQ(RunGui(run), 0);
  }
};

TEST(EditDropDown, AChoiceReplacesTheTextAndNotifiesTwice) {
  DropDownRun run;
  // Press and release on the arrow opens the list; hover the second row, press.
  Timeline().Move(190, 108).Press().Release().Move(150, 140).Wait(1).Press().Wait(1).Release().Wait(1);
  run.Run();
  EXPECT_TRUE(run.sawList);
  EXPECT_TRUE(run.sawHighlight);
  EXPECT_EQ(run.text, "VESA");
  EXPECT_EQ(run.notifications, 2);
  EXPECT_EQ(run.state, 0);
  EXPECT_EQ(mouseCaptured, 0);
  // The choosing press stayed with the field until its release.
  EXPECT_FALSE(run.boxPressed);
}

TEST(EditDropDown, ALongListScrollsAndChoosesFromTheRowsShown) {
  DropDownRun run;
  run.choices = {"TEXT", "VESA", "NONE", "A", "B", "C", "D", "E"};
  // The list's down button (184 … 199 x 183 … 198) held: three choices scroll in.
  // The first row shown is then "A".
  Timeline().Move(190, 108).Press().Release().Move(190, 190).Press().Wait(6).Release();
  Timeline().Move(150, 125).Wait(1).Press().Wait(1).Release().Wait(1);
  run.Run();
  EXPECT_EQ(run.firstChoice, 3);
  EXPECT_EQ(run.text, "A");
  EXPECT_EQ(run.notifications, 2);
}

// The wheel scrolls the open list: two notches towards the user, and "NONE" is
// the first row shown.
TEST(EditDropDown, TheWheelScrollsTheOpenList) {
  DropDownRun run;
  run.choices = {"TEXT", "VESA", "NONE", "A", "B", "C", "D", "E"};
  Timeline().Move(190, 108).Press().Release().Move(150, 125).Wait(1).Wheel(-2).Wait(1);
  Timeline().Press().Wait(1).Release().Wait(1);
  run.Run();
  EXPECT_EQ(run.firstChoice, 2);
  EXPECT_EQ(run.text, "NONE");
}

TEST(EditDropDown, ClosingWithoutAChoiceDoesNotNotify) {
  {
    SCOPED_TRACE("a press outside the list");
    DropDownRun run;
    Timeline().Move(190, 108).Press().Release().Move(400, 400).Press().Release().Wait(1);
    run.Run();
    EXPECT_TRUE(run.sawList);
    EXPECT_EQ(run.text, "NONE");
    EXPECT_EQ(run.notifications, 0);
    EXPECT_EQ(run.state, 0);
  }
  {
    SCOPED_TRACE("a press on the field's own button");
    DropDownRun run;
    Timeline().Move(190, 108).Press().Release().Wait(1).Press().Wait(1).Release().Wait(1);
    run.Run();
    EXPECT_EQ(run.text, "NONE");
    EXPECT_EQ(run.notifications, 0);
    EXPECT_EQ(run.state, 0);
    EXPECT_EQ(mouseCaptured, 0);
  }
}

// ---- Scroll bars, the cursor shape and a field its parent cuts ---------------

struct ScrollRun {
  int firstLine = -1, cursorLine = -1, firstColumn = -1, state = -1, shape = -1;
  const char* text = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";
  // A multi-line field of ten short lines, (100, 100)-(259, 147): three rows, the
  // vertical bar in the column 244 … 259. top moves it up inside a box that
  // shows only from y 100 on.
  void Run(int style, int top = 100) {
    GuiRun run;
    Edit* edit = nullptr;
    run.build = [&](Task* task) {
      TestBox* box = new TestBox(task, "box", 100, 100, 400, 300);
      edit = new Edit(box, nullptr, 0, top - 100, 159, 47, text, style, 3, 0, kLongTextLimit);
    };
    run.onFrame = [&](Task*, int) {
      firstLine = edit->firstLine;
      firstColumn = edit->firstColumn;
      cursorLine = edit->cursorLine;
      state = edit->state;
      shape = MouseState.cursorShape;
    };
    ASSERT_EQ(RunGui(run), 0);
  }
};

TEST(EditScrollBars, HeldButtonsRepeatAndTheThumbDrags) {
  constexpr int kReadOnly = kEditMultiLine | kEditNotify;  // 260
  {
    SCOPED_TRACE("the down button held scrolls to the last page and stops");
    ScrollRun run;
    Timeline().Move(250, 140).Press().Wait(12).Release().Wait(1);
    run.Run(kReadOnly);
    EXPECT_EQ(run.firstLine, 7);
    EXPECT_EQ(run.state, 0);
  }
  {
    SCOPED_TRACE("the thumb: 15 pixels of travel for ten lines");
    ScrollRun run;
    Timeline().Move(250, 117).Press().Move(250, 127).Wait(1).Release().Wait(1);
    run.Run(kReadOnly);
    EXPECT_EQ(run.firstLine, 6);
    EXPECT_EQ(mouseCaptured, 0);
  }
}

TEST(EditScrollBars, TheHorizontalBarScrollsColumns) {
  // One line of 36 characters in 20 columns: the bar takes the bottom 16 rows,
  // its right button is at 244 … 259 x 132 … 147.
  ScrollRun run;
  run.text = "0123456789abcdefghijklmnopqrstuvwxyz\nshort";
  Timeline().Move(250, 140).Press().Wait(24).Release().Wait(1);
  run.Run(kEditMultiLine | kEditNotify);
  EXPECT_EQ(run.firstColumn, 16);
  EXPECT_EQ(run.firstLine, 0);
  EXPECT_EQ(run.state, 0);
}

TEST(EditGeometry, ACutFieldPlacesTheCaretOnTheLineDrawnThere) {
  ScrollRun run;
  // The field starts at y 50; the box shows it from y 100: line (105 - 50 - 1) / 16 = 3.
  Timeline().Move(103, 105).Press().Release().Wait(1);
  run.Run(kMultiEditable, 50);
  EXPECT_EQ(run.cursorLine, 3);
  EXPECT_EQ(run.state, 1);
  EXPECT_EQ(run.shape, 1);  // the text cursor over an editable text
}

TEST(EditGeometry, ReadOnlyFieldKeepsTheArrow) {
  ScrollRun run;
  Timeline().Move(120, 110).Wait(1);
  run.Run(kEditMultiLine);
  EXPECT_EQ(run.shape, 0);
}

// A dialog as the editor builds them: a window with a field and a list addressed by
// id. The window hangs off the left edge of the screen, which cuts the field.
TEST(EditInAWindow, MessagesByIdAndACutFieldTakesTheClickedColumn) {
  Window* dialog = nullptr;
  Edit* edit = nullptr;
  int cursorColumn = -1;
  GuiRun run;
  run.build = [&](Task* task) {
    dialog = new Window(task, nullptr, -60, 100, 340, 300, "Dialog", kStyleFixedSize, FaceGrey());
    edit = new Edit(dialog, nullptr, 10, 10, 209, 25, "", kLineEditable, 3, 0, kShortTextLimit);
    List* list = new List(dialog, nullptr, 10, 40, 209, 150, kListNotify, 1, 0, kShortTextLimit);
    EXPECT_EQ(dialog->HandleMessage(MsgEditSetText, 3, "abcdefghijkl"), 0);
    EXPECT_EQ(dialog->HandleMessage(MsgListInsert, 1, "c:", 0), 0);
    EXPECT_EQ(dialog->HandleMessage(MsgListCount, 1), 1);
    EXPECT_EQ(list->items[0], "c:");
    EXPECT_EQ(EditTextOf(edit), "abcdefghijkl");
    // The field's left edge is at x -46 and shows from x 0.
    EXPECT_EQ(edit->clientLeft, -46);
    EXPECT_EQ(edit->screenLeft, 0);
  };
  run.onFrame = [&](Task*, int) { cursorColumn = edit->cursorColumn; };
  // x 3 lies in the seventh cell of the field as drawn: (3 + 46 + 1) / 8 = 6.
  Timeline().Move(3, 100 + 20 + 10 + 8).Press().Release().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(cursorColumn, 6);
}

// A long path in a field: shown as its start and its end around a mark, and,
// once End has taken the caret there, scrolled to the caret with a mark where
// the start is cut.
TEST(EditDraw, ALongFieldShowsItsCutsAndScrollsToItsCaret) {
  const char* path = "/srv/fido/files/incoming/software/utils/file_id.diz";
  PixelArea before, after;
  int frame = 0;
  GuiRun gui;
  gui.build = [&](Task* task) {
    new Edit(task, nullptr, 100, 100, 259, 115, path, kEditEditable, 7, 0, 255);
    new Edit(task, nullptr, 100, 120, 259, 135, path, kEditEditable, 8, 0, 255);
  };
  Timeline().Wait(1).Move(110, 127).Press().Release();
  TypeKeys("{End}");
  Timeline().Wait(2);
  gui.onFrame = [&](Task*, int) {
    if (++frame == 1) before = BackBufferArea(100, 100, 160, 36);
    after = BackBufferArea(100, 100, 160, 36);
  };
  ASSERT_EQ(RunGui(gui), 0);
  ExpectMatchesGolden("widgets/data/edit_cut_field.png", before);
  ExpectMatchesGolden("widgets/data/edit_scrolled_to_caret.png", after);
  // The caret after the last character, inside the field: x 100 + 2 + 8 * 19.
  ASSERT_EQ(after.pixels.size(), 160u * 36);
  EXPECT_EQ(after.pixels[28 * 160 + 154], 0u);
  EXPECT_EQ(after.pixels[28 * 160 + 155], 0xFFFFFFu);
}

}  // namespace
