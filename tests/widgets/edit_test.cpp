// Edit: the text it holds and gives back, editing by keys and mouse through the
// real frame loop, the drop-down choices, the scroll bars, and the limits.
#include "widgets/edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <string>
#include <vector>

#include "input/mouse.h"
#include "platform/display.h"
#include "support/gui_run.h"
#include "widgets/key_script.h"
#include "widgets/test_box.h"

namespace {

constexpr int kMultiEditable = kEditEditable | kEditMultiLine | kEditNotify;  // 261
constexpr int kLineEditable = kEditEditable | kEditNotify;                     // 257

std::string TextOf(Edit* edit) {
  std::string text(edit->HandleMessage(MsgEditLength) + 1, '\0');
  edit->HandleMessage(MsgEditGetText, 0, text.data());
  text.resize(text.size() - 1);
  return text;
}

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
        // A template as the configuration stores it: the loop stays a loop.
        {"%ENTER\n%FOR(1,3)\n%FILE", {"%ENTER", "%FOR(1,3)", "%FILE"},
         "%ENTER\r\n%FOR(1,3)\r\n%FILE"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
      Edit* edit = box.Make(c.text, kMultiEditable);
      EXPECT_EQ(edit->lines, c.lines);
      EXPECT_EQ(edit->lineCount, static_cast<int>(c.lines.size()));
      EXPECT_EQ(TextOf(edit), c.joined);
      EXPECT_EQ(edit->HandleMessage(MsgEditLength), static_cast<int>(std::strlen(c.joined)));
    }
  });
}

TEST(EditText, SingleLineFieldKeepsTheTextAsOneLine) {
  WithFields([&](Standalone& box) {
    Edit* edit = box.Make("a\nb", kLineEditable);
    EXPECT_EQ(edit->lines, std::vector<std::string>{"a\nb"});
    EXPECT_EQ(TextOf(edit), "a\nb");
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
    EXPECT_EQ(TextOf(edit), expected);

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
    EXPECT_EQ(TextOf(line), "abc");
    EXPECT_EQ(line->HandleMessage(MsgEditInsert, 0, "xy"), 0);
    EXPECT_EQ(TextOf(line), "xyabc");
    EXPECT_EQ(line->cursorColumn, 2);

    // The 101st choice is refused.
    for (int i = 0; i < kChoiceCapacity; ++i)
      ASSERT_EQ(line->HandleMessage(MsgEditAddChoice, 0, "c"), 0);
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

// The field is 10 columns by 3 rows at (100, 100); the initial text's own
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
    seen = {TextOf(edit), edit->cursorColumn, edit->cursorLine, edit->firstColumn, edit->firstLine};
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
  const KeyCase cases[] = {
      {"", 255, 0, 0, "abc", "abc", 3, 0, 0, 0, 3},
      {"hello", 255, 0, 0, "{End}{Left}{Left}{BS}", "helo", 2, 0, 0, 0, 1},
      {"hello", 255, 2, 0, "{Home}{Del}", "ello", 0, 0, 0, 0, 1},
      // Conditions that fail: nothing happens and nothing is reported.
      {"hello", 255, 0, 0, "{BS}{Left}{Home}{Up}{Down}", "hello", 0, 0, 0, 0, 0},
      {"hello", 255, 9, 0, "{Del}{Right}{End}", "hello", 5, 0, 0, 0, 0},
      {"ab", 255, 0, 0, "{Enter}", "ab", 0, 0, 0, 0, 0},
      // Typing past the right edge scrolls one column a character; Home scrolls back.
      {"", 255, 0, 0, "abcdefghijkl", "abcdefghijkl", 12, 0, 2, 0, 12},
      {"", 255, 0, 0, "abcdefghijkl{Home}", "abcdefghijkl", 0, 0, 0, 0, 12},
      {"abcdefghijkl", 255, 0, 0, "{End}", "abcdefghijkl", 12, 0, 2, 0, 0},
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
      {"1\n2\n3\n4\n5", 255, 0, 0, "{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Up}", "1\r\n2\r\n3\r\n4\r\n5",
       0, 0, 0, 0, 0},
      // Enter needs room for the break: at a limit of 4, "ab" + CR LF fits once.
      {"ab", 4, 5, 0, "{Enter}{Enter}", "ab\r\n", 0, 1, 0, 0, 1},
  };
  for (const KeyCase& c : cases) RunKeyCase(c, kMultiEditable);
}

}  // namespace
