// List: selection and double click by mouse through the real frame loop, the
// keys, the checked indexes, the scroll bar, the drop-down choices, and a list
// its parent cuts.
#include "widgets/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/golden_image.h"
#include "support/gui_run.h"
#include "widgets/key_script.h"
#include "widgets/test_box.h"

namespace {

constexpr int kId = 4;

struct Events {
  int notifications = 0, doubleClicks = 0;
};

// A list of n items "item0" … on the desktop at (100, 100)-(299, 260): nine rows,
// a scroll bar from ten items on.
struct ListRun {
  int style = kListNotify;
  int items = 3;
  int limit = 255;
  std::function<void(Task*, List*)> setUp;
  List* list = nullptr;
  Events events;
  std::vector<std::string> seenItems;
  int current = -2, firstItem = -1, cursorColumn = -1, state = -1;

  void Run() {
    GuiRun run;
    bool built = false;
    run.build = [&](Task* task) {
      list = new List(task, nullptr, 100, 100, 299, 260, style, kId, 0, limit);
      for (int i = 0; i < items; ++i)
        list->HandleMessage(MsgListInsert, 0, ("item" + std::to_string(i)).c_str(), i);
      if (setUp) setUp(task, list);
      built = true;
    };
    run.onEvent = [&](Widget* widget, int event) {
      if (!built || widget->parent != nullptr) return;
      if (event == EvNotify + kId) ++events.notifications;
      if (event == EvDoubleClick + kId) ++events.doubleClicks;
    };
    run.onFrame = [&](Task*, int) {
      seenItems = list->items;
      current = list->current;
      firstItem = list->firstItem;
      cursorColumn = list->cursorColumn;
      state = list->state;
    };
    ASSERT_EQ(RunGui(run), 0);
  }
};

// The screen point inside row r of the list (rows start at y 101).
int RowY(int row) { return 101 + 16 * row + 7; }

TEST(ListMouse, SelectionAndDoubleClick) {
  struct Case {
    const char* what;
    std::function<void()> script;
    int items;
    int current, notifications, doubleClicks;
  } cases[] = {
      {"a click selects the row and notifies", [] { Timeline().Move(150, RowY(2)).Press().Release(); }, 3, 2,
       1, 0},
      {"a click on the current row notifies again", [] { Timeline().Move(150, RowY(0)).Press().Release(); },
       3, 0, 1, 0},
      {"press, release, press at the same pixel is a double click",
       [] { Timeline().Move(150, RowY(1)).Press().Release().Press().Release(); }, 3, 1, 1, 1},
      {"one pixel off, the second press is another selection",
       [] { Timeline().Move(150, RowY(1)).Press().Release().Move(151, RowY(1)).Press().Release(); }, 3, 1, 2,
       0},
      {"a click below the last item selects nothing", [] { Timeline().Move(150, RowY(5)).Press().Release(); },
       3, 0, 1, 0},
      {"a double click below the last item reports nothing",
       [] { Timeline().Move(150, RowY(5)).Press().Release().Press().Release(); }, 3, 0, 1, 0},
      {"a press in an empty list notifies nothing",
       [] { Timeline().Move(150, RowY(0)).Press().Release().Press().Release(); }, 0, 0, 0, 0},
      {"the detector re-arms after a double click",
       [] {
         Timeline()
             .Move(150, RowY(1))
             .Press()
             .Release()
             .Press()
             .Release()
             .Press()
             .Release()
             .Press()
             .Release();
       },
       3, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListRun run;
    run.items = c.items;
    c.script();
    run.Run();
    EXPECT_EQ(run.current, c.current);
    EXPECT_EQ(run.events.notifications, c.notifications);
    EXPECT_EQ(run.events.doubleClicks, c.doubleClicks);
  }
}

TEST(ListKeys, SelectionAndEditing) {
  constexpr int kEditable = kListNotify | kListEditable;
  struct Case {
    int style;
    int items, start;  // start: the current item given by message 16
    const char* keys;
    int current;
    std::vector<std::string> itemsAfter;
    int notifications;  // besides the focusing click's
  } cases[] = {
      {kListNotify, 3, 0, "{Down}{Down}{Down}", 2, {"item0", "item1", "item2"}, 2},
      {kListNotify, 3, 2, "{Up}{Up}{Up}", 0, {"item0", "item1", "item2"}, 2},
      {kListNotify, 3, -1, "{Down}", 0, {"item0", "item1", "item2"}, 1},
      // Editing keys need an editable list and a current item.
      {kListNotify, 3, 1, "x{BS}", 1, {"item0", "item1", "item2"}, 0},
      {kListNotify, 3, 1, "{End}", 2, {"item0", "item1", "item2"}, 1},  // a read-only list: to the last
      {kEditable, 3, 1, "{End}{BS}9{Home}{Del}", 1, {"item0", "tem9", "item2"}, 3},
      {kEditable, 3, -1, "x{BS}{Del}{End}{Left}{Right}{Home}{Up}", -1, {"item0", "item1", "item2"}, 0},
      {kEditable, 0, -1, "x{BS}{Del}{Down}{Up}", -1, {}, 0},
      {kEditable, 0, 0, "x{BS}{Down}", 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ListRun run;
    run.style = c.style;
    run.items = c.items;
    run.setUp = [&](Task*, List* list) { list->HandleMessage(MsgListSetCurrent, 0, nullptr, c.start); };
    // Below the items the click focuses the list and selects nothing.
    Timeline().Move(150, RowY(5)).Press().Release();
    TypeKeys(c.keys);
    run.Run();
    EXPECT_EQ(run.current, c.current);
    EXPECT_EQ(run.seenItems, c.itemsAfter);
    EXPECT_EQ(run.events.notifications, c.notifications + (c.items > 0 ? 1 : 0));
  }
}

// Twenty items in nine rows: pages, the ends, and the wheel over the list.
TEST(ListKeys, PagesEndsAndTheWheel) {
  constexpr int kEditable = kListNotify | kListEditable;
  struct Case {
    const char* what;
    int style;
    std::function<void()> script;
    int current, firstItem, cursorColumn;
  } cases[] = {
      {"PgDn by a page", kListNotify, [] { TypeKeys("{PgDn}"); }, 9, 1, 0},
      {"PgDn three times stops at the last", kListNotify, [] { TypeKeys("{PgDn}{PgDn}{PgDn}"); }, 19, 11, 0},
      {"PgUp back by a page", kListNotify, [] { TypeKeys("{PgDn}{PgDn}{PgUp}"); }, 9, 9, 0},
      {"Ctrl+End, then Ctrl+Home", kEditable, [] { TypeKeys("{Ctrl+End}"); }, 19, 11, 0},
      {"Ctrl+Home from the end", kEditable, [] { TypeKeys("{Ctrl+End}{Ctrl+Home}"); }, 0, 0, 0},
      {"End in an editable list stays in the row", kEditable, [] { TypeKeys("{End}"); }, 0, 0, 5},
      {"a wheel notch towards the user scrolls three rows", kListNotify, [] { Timeline().Wheel(-1); }, 0, 3, 0},
      {"the wheel stops at the last page", kListNotify, [] { Timeline().Wheel(-10); }, 0, 11, 0},
      {"and at the top", kListNotify, [] { Timeline().Wheel(-2).Wait(1).Wheel(5); }, 0, 0, 0},
      {"the wheel away from the list scrolls nothing", kListNotify,
       [] { Timeline().Move(500, 500).Wait(1).Wheel(-1); }, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListRun run;
    run.style = c.style;
    run.items = 20;
    Timeline().Move(150, RowY(0)).Press().Release();
    c.script();
    Timeline().Wait(2);
    run.Run();
    EXPECT_EQ(run.current, c.current);
    EXPECT_EQ(run.firstItem, c.firstItem);
    EXPECT_EQ(run.cursorColumn, c.cursorColumn);
  }
}

TEST(ListMessages, EveryIndexIsChecked) {
  ListRun run;
  run.setUp = [](Task*, List* list) {
    char buffer[16] = "untouched";
    for (int bad : {-1, 3, 100}) {
      SCOPED_TRACE(bad);
      EXPECT_EQ(list->HandleMessage(MsgListCopy, 0, buffer, bad), -1);
      EXPECT_STREQ(buffer, "untouched");
      EXPECT_EQ(list->HandleMessage(MsgListLength, 0, nullptr, bad), -1);
      EXPECT_EQ(list->HandleMessage(MsgListDelete, 0, nullptr, bad), -1);
      EXPECT_EQ(list->HandleMessage(MsgListReplace, 0, "x", bad), -1);
    }
    EXPECT_EQ(list->HandleMessage(MsgListInsert, 0, "x", 4), -1);
    EXPECT_EQ(list->HandleMessage(MsgListInsert, 0, "x", -1), -1);
    EXPECT_EQ(list->HandleMessage(MsgListSetCurrent, 0, nullptr, 3), -1);
    EXPECT_EQ(list->HandleMessage(MsgListSetCurrent, 0, nullptr, -2), -1);
    EXPECT_EQ(list->HandleMessage(MsgListCurrent), 0);
    EXPECT_EQ(list->HandleMessage(MsgListSetCurrent, 0, nullptr, -1), 0);
    EXPECT_EQ(list->HandleMessage(MsgListCurrent), -1);
    EXPECT_EQ(list->HandleMessage(MsgListCount), 3);
    EXPECT_EQ(list->HandleMessage(MsgListCopy, 0, buffer, 2), 0);
    EXPECT_STREQ(buffer, "item2");
    EXPECT_EQ(list->HandleMessage(MsgListLength, 0, nullptr, 2), 5);

    // Capacities: 100 items, 100 choices; items cut at the list's limit.
    for (int i = 3; i < kListItemCapacity; ++i) ASSERT_EQ(list->HandleMessage(MsgListInsert, 0, "y", i), 0);
    EXPECT_EQ(list->HandleMessage(MsgListInsert, 0, "z", kListItemCapacity), -1);
    EXPECT_EQ(list->HandleMessage(MsgListCount), kListItemCapacity);
    for (int i = 0; i < kChoiceCapacity; ++i) ASSERT_EQ(list->HandleMessage(MsgListAddChoice, 0, "c"), 0);
    EXPECT_EQ(list->HandleMessage(MsgListAddChoice, 0, "c"), -1);
    std::string longText(300, 'w');
    EXPECT_EQ(list->HandleMessage(MsgListReplace, 0, longText.c_str(), 0), -1);
    EXPECT_EQ(list->HandleMessage(MsgListLength, 0, nullptr, 0), 255);
  };
  run.Run();
}

// Deleting while scrolled down with the current item in view scrolls up one row.
TEST(ListMessages, DeleteKeepsTheCurrentItemInRange) {
  ListRun run;
  run.items = 12;
  run.setUp = [](Task*, List* list) {
    list->firstItem = 3;
    list->HandleMessage(MsgListSetCurrent, 0, nullptr, 11);
    list->HandleMessage(MsgListDelete, 0, nullptr, 11);
    EXPECT_EQ(list->current, 10);
    EXPECT_EQ(list->firstItem, 2);
    list->HandleMessage(MsgListClear);
    EXPECT_EQ(list->itemCount, 0);
    EXPECT_EQ(list->current, 0);
  };
  run.Run();
}

TEST(ListScrollBar, HeldButtonsRepeatAndTheThumbDrags) {
  {
    SCOPED_TRACE("the down button held for several frames scrolls once per input pass");
    ListRun run;
    run.items = 20;
    Timeline().Move(290, 255).Press().Wait(4).Release().Wait(1);
    run.Run();
    EXPECT_GE(run.firstItem, 5);
    EXPECT_LE(run.firstItem, 11);
    EXPECT_EQ(run.state, 0);
  }
  {
    SCOPED_TRACE("the up button stops at the top");
    ListRun run;
    run.items = 20;
    run.setUp = [](Task*, List* list) { list->firstItem = 2; };
    Timeline().Move(290, 105).Press().Wait(5).Release();
    run.Run();
    EXPECT_EQ(run.firstItem, 0);
  }
  {
    SCOPED_TRACE("dragging the thumb by half the track shows the middle");
    // Track 101..260 less the buttons: 128 pixels for 20 items, u = 6.
    ListRun run;
    run.items = 20;
    Timeline().Move(290, 120).Press().Move(290, 184).Wait(1).Release().Wait(1);
    run.Run();
    EXPECT_EQ(run.firstItem, 10);
    EXPECT_EQ(mouseCaptured, 0);
  }
}

// A list 33 pixels high shows two rows and a bar whose buttons fill the whole
// track: it has no thumb, and a press between them drags nothing.
TEST(ListScrollBar, ATrackTooShortHasNoThumb) {
  GuiRun gui;
  List* list = nullptr;
  int firstItem = -1;
  gui.build = [&](Task* task) {
    list = new List(task, nullptr, 100, 100, 299, 132, kListNotify, kId, 0, 255);
    for (int i = 0; i < 5; ++i) list->HandleMessage(MsgListInsert, 0, "item", i);
  };
  gui.onFrame = [&](Task*, int) {
    firstItem = list->firstItem;
    EXPECT_EQ(mouseCaptured, 0);
  };
  Timeline().Move(290, 116).Press().Move(290, 130).Wait(1).Release().Wait(1);
  ASSERT_EQ(RunGui(gui), 0);
  EXPECT_LE(firstItem, 3);
}

// The parent cuts the list: its top 50 pixels are hidden above the parent's inner
// area, and 33 pixels show. Rows and the thumb still come from the list's own
// rectangle.
TEST(ListGeometry, ACutListHitsTheRowsItDraws) {
  TestBox* box = nullptr;
  GuiRun gui;
  List* list = nullptr;
  int current = -2, firstItem = -1;
  gui.build = [&](Task* task) {
    box = new TestBox(task, "box", 100, 150, 300, 182);
    list = new List(box, nullptr, 0, -50, 199, 110, kListNotify, kId, 0, 255);
    for (int i = 0; i < 20; ++i)
      list->HandleMessage(MsgListInsert, 0, ("item" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(list->screenTop, 150);
    EXPECT_EQ(list->clientTop, 100);
  };
  gui.onFrame = [&](Task*, int) {
    current = list->current;
    firstItem = list->firstItem;
  };
  // y 155 is row (155 - 100 - 1) / 16 = 3 of the list as drawn.
  Timeline().Move(150, 155).Press().Release().Move(290, 160).Press().Move(290, 170).Release();
  ASSERT_EQ(RunGui(gui), 0);
  EXPECT_EQ(current, 3);
  // The thumb (116 … 170 on screen) dragged by 10 of its 128 pixels: one item.
  EXPECT_EQ(firstItem, 1);
}

TEST(ListDropDown, AChoiceReplacesTheCurrentItemOnly) {
  ListRun run;
  run.style = kListNotify | kListDropDown;
  run.setUp = [](Task*, List* list) {
    for (const char* choice : {"SCAN", "BUILD", "COMPILE"}) list->HandleMessage(MsgListAddChoice, 0, choice);
  };
  // The row button of item 0 is at x 283 … 298; the list opens at y 118 and its
  // second row lies over item 2 of the list itself.
  Timeline().Move(290, 108).Press().Release().Move(150, 142).Wait(1).Press().Wait(1).Release().Wait(1);
  run.Run();
  EXPECT_EQ(run.seenItems, (std::vector<std::string>{"BUILD", "item1", "item2"}));
  // The choosing press does not also select the row under the open list.
  EXPECT_EQ(run.current, 0);
  // The press on the row (it is on item 0), then the replacement and once more.
  EXPECT_EQ(run.events.notifications, 3);
  EXPECT_EQ(run.state, 0);
  EXPECT_EQ(mouseCaptured, 0);
}

TEST(ListDraw, BarScrollBarAndCaretSitOnTheirRows) {
  struct Probe {
    const char* what;
    int x, y;
    uint32_t colour;
  };
  const Probe probes[] = {
      {"the current row's bar", 281, 140, Rgb565(0, 0, 255)},
      {"the caret after item2, white on the bar", 142, 140, Rgb565(255, 255, 255)},
      {"another row", 150, 120, Rgb565(255, 255, 255)},
      {"the thumb: nine of twenty rows", 290, 150, Rgb565(180, 180, 180)},
      {"the track below it", 290, 200, Rgb565(210, 210, 210)},
      {"the sunken box's left edge", 100, 200, 0},
      {"its bottom edge", 200, 260, Rgb565(255, 255, 255)},
  };
  std::vector<uint32_t> seen;
  GuiRun gui;
  Timeline().Move(150, RowY(2)).Press().Release().Move(400, 400);
  TypeKeys("{End}");
  Timeline().Wait(2);
  gui.build = [&](Task* task) {
    List* list = new List(task, nullptr, 100, 100, 299, 260, kListEditable | kListNotify, kId, 0, 255);
    for (int i = 0; i < 20; ++i)
      list->HandleMessage(MsgListInsert, 0, ("item" + std::to_string(i)).c_str(), i);
  };
  PixelArea shown;
  gui.onFrame = [&](Task*, int) {
    seen.clear();
    for (const Probe& probe : probes) seen.push_back(BackPixel(probe.x, probe.y));
    shown = BackBufferArea(100, 100, 200, 161);
  };
  ASSERT_EQ(RunGui(gui), 0);
  ASSERT_EQ(seen.size(), std::size(probes));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], probes[i].colour) << probes[i].what;
  // The current item in white on the blue bar, the others black on white; the
  // focused list has its dotted focus mark inside its edge.
  ExpectMatchesGolden("widgets/data/list_current_row.png", shown);
}

// The open choice list: the highlighted choice is white on its blue bar.
TEST(ListDraw, TheHighlightedChoiceIsWhiteOnTheBar) {
  GuiRun gui;
  // Opens the choices of item 0 and rests on the second (y 134 ... 149).
  Timeline().Move(290, 108).Press().Release().Move(150, 142).Wait(2);
  gui.build = [&](Task* task) {
    List* list = new List(task, nullptr, 100, 100, 299, 260, kListDropDown | kListNotify, kId, 0, 255);
    list->HandleMessage(MsgListInsert, 0, "item0", 0);
    for (const char* choice : {"SCAN", "BUILD", "COMPILE"}) list->HandleMessage(MsgListAddChoice, 0, choice);
  };
  PixelArea shown;
  gui.onFrame = [&](Task*, int) { shown = BackBufferArea(100, 100, 200, 80); };
  ASSERT_EQ(RunGui(gui), 0);
  ExpectMatchesGolden("widgets/data/list_choice_highlight.png", shown);
}

}  // namespace
