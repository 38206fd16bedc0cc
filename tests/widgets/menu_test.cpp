// Menu through the real frame loop on the headless display: which press and
// release positions choose a row, cancel or leave the menu open; the choice
// after EvClosing; no choice when the menu goes with the Task; rows inserted
// and deleted within their limits; the highlighted row drawn sunken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/video.h"
#include "support/gui_run.h"
#include "widgets/button.h"
#include "widgets/menu.h"
#include "widgets/task.h"

namespace {

constexpr uint32_t kDesk = 0x00FF00;

GuiRun PlainDesk() {
  GuiRun run;
  run.files.paper = "";
  run.colour = kDesk;
  return run;
}

const char* const kRows[] = {"Scan", "Build", "Compile", "Filelist"};

int MenuRows(Widget* widget, int event) {
  if (event == EvCreated) {
    for (int i = 0; i < 4; ++i) widget->HandleMessage(MsgMenuInsert, 0, kRows[i], i);
  }
  return GuiEventCallback(widget, event);
}

// The menu (10, 16)-(95, 111) holds four rows, y 16-79; y 80-111 is menu without
// rows. Row n's middle is y = 8 + 16n. A button below it at (300, 300)-(399, 319).
struct Step {
  int x, y, buttons;
};
struct MenuCase {
  const char* what;
  std::vector<Step> steps;
  // The menu's Closing and choice, the button's Down; a menu open at the end gets
  // its Closing when the run ends, and never a choice then.
  std::vector<std::string> events;
  bool open;  // the menu is still there in the last frame
  int state;  // its highlighted row in the last frame it lived
};

TEST(Menu, PressAndReleasePositionsAgainstTheChoice) {
  const MenuCase cases[] = {
      {"release over the pressed row chooses it", {{50, 40, 1}, {50, 40, 0}},
       {"Closing", "102"}, false, 2},
      {"the highlight follows the held button; the row under the release is chosen",
       {{50, 24, 1}, {50, 40, 1}, {50, 56, 1}, {50, 56, 0}}, {"Closing", "103"}, false, 3},
      {"the last row, at its bottom edge", {{95, 79, 1}, {95, 79, 0}}, {"Closing", "104"}, false, 4},
      {"dragged outside with the button held: closed without a choice",
       {{50, 24, 1}, {200, 24, 1}, {200, 24, 0}}, {"Closing"}, false, 1},
      {"a press outside closes it and acts on what is under it",
       {{350, 310, 1}, {350, 310, 0}}, {"button Down", "Closing"}, false, 0},
      {"released inside the menu but off the highlighted row: stays open, row kept",
       {{50, 72, 1}, {50, 100, 1}, {50, 100, 0}}, {"Closing"}, true, 4},
      {"a press below the rows inside the menu does nothing", {{50, 100, 1}, {50, 100, 0}},
       {"Closing"}, true, 0},
      {"a release with no press before only highlights the row under the pointer", {{50, 40, 0}},
       {"Closing"}, true, 2},
      {"the button held on a row when the run ends: no choice", {{50, 40, 1}}, {"Closing"}, true,
       2},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRun run = PlainDesk();
    Menu* menu = nullptr;
    Button* button = nullptr;
    std::vector<std::string> events;
    bool open = false;
    int state = -1;
    run.build = [&](Task* t) {
      button = new Button(t, GuiEventCallback, 300, 300, 399, 319, "under", 0, 1, 0);
      menu = new Menu(t, MenuRows, 10, 16, 95, 111, 0, 0);
    };
    run.onEvent = [&](Widget* w, int event) {
      if (w == menu && event == EvClosing) events.push_back("Closing");
      if (w == menu && event > EvNotify) events.push_back(std::to_string(event));
      if (w == button && event == EvButtonDown) events.push_back("button Down");
    };
    run.onFrame = [&](Task* t, int) {
      open = t->childCount == 2;
      if (open) state = menu->state;
    };
    Timeline timeline;
    timeline.Move(600, 500).Wait(1);
    for (const Step& s : c.steps) timeline.Move(s.x, s.y).Buttons(s.buttons);
    timeline.Wait(1);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(state, c.state);
  }
}

TEST(Menu, WithoutRowsItClosesAtThePressOutsideOnly) {
  GuiRun run = PlainDesk();
  std::vector<int> counts;
  std::vector<int> events;
  Menu* menu = nullptr;
  run.build = [&](Task* t) {
    new Button(t, nullptr, 300, 300, 399, 319, "under", 0, 1, 0);
    menu = new Menu(t, GuiEventCallback, 10, 16, 95, 47, 0, 0);
  };
  run.onEvent = [&](Widget* w, int event) {
    if (w == menu && (event == EvClosing || event > EvNotify)) events.push_back(event);
  };
  run.onFrame = [&](Task* t, int) { counts.push_back(t->childCount); };
  Timeline().Move(50, 20).Press().Release().Wait(1).Move(350, 310).Press().Release().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  ASSERT_GE(counts.size(), 6u);
  EXPECT_EQ(counts[3], 2) << "open after the press inside";
  EXPECT_EQ(counts.back(), 1);
  EXPECT_EQ(events, (std::vector<int>{EvClosing}));
}

TEST(Menu, RowsInsertedAndDeletedWithinTheirLimits) {
  GuiRun run = PlainDesk();
  std::vector<std::string> rows;
  std::vector<int> counts;
  run.build = [&](Task* t) { new Menu(t, nullptr, 10, 16, 95, 47, 0, 0); };
  run.onFrame = [&](Task* t, int frame) {
    if (frame != 1) return;
    auto* menu = static_cast<Menu*>(t->children[0]);
    menu->HandleMessage(MsgMenuInsert, 0, "c", 0);
    menu->HandleMessage(MsgMenuInsert, 0, "a", 0);
    menu->HandleMessage(MsgMenuInsert, 0, "b", 1);
    menu->HandleMessage(MsgMenuInsert, 0, "d", 3);  // at the count: appends
    menu->HandleMessage(MsgMenuInsert, 0, "x", 5);  // beyond: nothing
    counts.push_back(menu->itemCount);
    menu->HandleMessage(MsgMenuDelete, 0, nullptr, 4);  // no such row
    menu->HandleMessage(MsgMenuDelete, 0, nullptr, 0);
    for (int i = 0; i < menu->itemCount; ++i) rows.push_back(menu->items[i]);
    while (menu->itemCount < kMenuRowCapacity)
      menu->HandleMessage(MsgMenuInsert, 0, "more", menu->itemCount);
    menu->HandleMessage(MsgMenuInsert, 0, "one too many", 0);
    counts.push_back(menu->itemCount);
    counts.push_back(std::string(menu->items[0]) == "b");
  };
  Timeline().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(counts, (std::vector<int>{4, kMenuRowCapacity, 1}));
  EXPECT_EQ(rows, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(Menu, TheHighlightedRowIsSunkenAndTheColourIsIgnored) {
  GuiRun run = PlainDesk();
  std::vector<uint32_t> corner, face;
  uint32_t grey = 0;
  run.build = [&](Task* t) { new Menu(t, MenuRows, 10, 16, 95, 79, 0, PackColor(255, 0, 0)); };
  run.onFrame = [&](Task*, int) {
    corner.push_back(ShownPixel(10, 32));  // row 2's top-left: white raised, black sunken
    face.push_back(BackPixel(80, 36));
    grey = PackColor(180, 180, 180);
  };
  // Away from the menu, then over row 2: the row under the pointer is highlighted.
  Timeline().Move(200, 200).Wait(1).Move(50, 40).Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  ASSERT_GE(corner.size(), 4u);
  EXPECT_EQ(corner[1], 0xFFFFFFu);
  EXPECT_EQ(corner[3], 0x000000u);
  EXPECT_EQ(face[1], grey);
}

}  // namespace
