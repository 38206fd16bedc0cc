// Button and Static through the real frame loop on the headless display: the
// press, slide-off, click and latch rules with their events, the messages that
// force a button up or down, text placement, and the drawing of every Static
// style with its fallbacks, repaint forwarding and routing by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/video.h"
#include "support/gui_run.h"
#include "test_box.h"
#include "widgets/button.h"
#include "widgets/static.h"
#include "widgets/task.h"

namespace {

// Pure green, which none of the widgets here is given as its colour, so a green pixel shows that
// nothing was painted there.
constexpr uint32_t kDesk = 0x00FF00;

GuiRun PlainDesk() {
  GuiRun run;
  run.files.paper = "";
  run.colour = kDesk;
  return run;
}

// A function and not a constant, because colours can be packed only while the graphics mode is
// set: call it from the build and frame callbacks.
uint32_t Grey() { return PackColor(180, 180, 180); }

// Button and parent events as "Down", "Up", "P:107", without paints and activation.
struct EventLog {
  // A widget without an entry gets an empty name, so a lone button logs plain "Down" and "Up", and
  // an unnamed parent logs just the number.
  std::map<Widget*, std::string> names;
  std::vector<std::string> events;
  // A notification carries the button's id on top of EvNotify: id 7 reaches a parent named "P:" as
  // "P:107". Events that fit no branch are dropped, which keeps the expected lists short.
  void Record(Widget* widget, int event) {
    if (event == EvButtonDown) events.push_back(names[widget] + "Down");
    else if (event == EvButtonUp) events.push_back(names[widget] + "Up");
    else if (event >= EvNotify && event < EvDoubleClick)
      events.push_back(names[widget] + std::to_string(event));
  }
};

// One row of the table: the script queues the mouse input before the run, events must match in
// full and in order, and finalState is the state in the last frame.
struct ClickCase {
  const char* what;
  int style;
  void (*script)();
  std::vector<std::string> events;
  int finalState;
};

// These scripts fit a button over 100..199 by 100..119: (150, 110) is inside it, while (300, 200)
// is outside it but still over the parent box.
void Click() { Timeline().Move(150, 110).Press().Release().Wait(1); }
void SlideOff() { Timeline().Move(150, 110).Press().Move(300, 200).Release().Wait(1); }
void SlideOffAndBack() {
  Timeline().Move(150, 110).Press().Move(300, 200).Move(150, 110).Release().Wait(1);
}
void TwoClicks() { Timeline().Move(150, 110).Press().Release().Press().Release().Wait(1); }
// y = 130 is 11 rows below the button's last row, 119, with x unchanged, so only the vertical
// bound decides.
void ReleasedOutside() { Timeline().Move(150, 110).Press().Move(150, 130).Release().Wait(1); }

// Each case gets a fresh run, log and button, so a latch left by one cannot reach the next. In the
// slide-back case "Down" comes twice but "Up" and the notification once: sliding off is silent,
// and only a release over the button completes the click.
TEST(Button, PressSlideClickAndLatch) {
  const ClickCase cases[] = {
      {"a click on a notifying button: down, up, then the parent hears 100 + id", kButtonNotify,
       Click, {"Down", "Up", "P:107"}, kButtonStateUp},
      {"a plain button tells only its own callback", 0, Click, {"Down", "Up"}, kButtonStateUp},
      {"pressed, slid off and released outside: down only, up again", kButtonNotify, SlideOff,
       {"Down"}, kButtonStateUp},
      {"sliding back while pressed presses it again", kButtonNotify, SlideOffAndBack,
       {"Down", "Down", "Up", "P:107"}, kButtonStateUp},
      {"released just below it: no click", kButtonNotify, ReleasedOutside, {"Down"},
       kButtonStateUp},
      {"a latching title stays down and ignores the second click",
       kButtonLatching | kButtonNotify, TwoClicks, {"Down", "Up", "P:107"}, kButtonStateLatched},
      {"a plain button clicked twice", kButtonNotify, TwoClicks,
       {"Down", "Up", "P:107", "Down", "Up", "P:107"}, kButtonStateUp},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRun run = PlainDesk();
    EventLog log;
    Button* button = nullptr;
    int finalState = -9;
    run.build = [&](Task* t) {
      auto* parent = new TestBox(t, "P", 0, 0, 399, 299);
      button = new Button(parent, GuiEventCallback, 100, 100, 199, 119, "OK", c.style, 7, Grey());
      log.names[parent] = "P:";
    };
    run.onEvent = [&](Widget* w, int event) { log.Record(w, event); };
    // Overwritten in every frame, so what remains after RunGui() is the state of the last one.
    run.onFrame = [&](Task*, int) { finalState = button->state; };
    c.script();
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(finalState, c.finalState);
  }
}

// The bevel is judged by one corner pixel per frame, so the indexes below follow the script: entry
// 1 is before the press, entry 3 while the mouse is held, and the last one after the release.
// Changing a Wait() in the script shifts them.
TEST(Button, SinksWhilePressedAndALatchedOneStaysSunken) {
  for (int style : {0, kButtonLatching}) {
    SCOPED_TRACE(style ? "latching" : "plain");
    GuiRun run = PlainDesk();
    std::vector<uint32_t> corner;  // the top-left pixel: white raised, black sunken
    run.build = [&](Task* t) {
      new Button(t, nullptr, 100, 100, 199, 119, "OK", style, 1, Grey());
    };
    run.onFrame = [&](Task*, int) { corner.push_back(ShownPixel(100, 100)); };
    Timeline().Move(150, 110).Wait(1).Press().Release().Wait(1);
    ASSERT_EQ(RunGui(run), 0);
    // Must stop the test when it fails, since the lines below index into the vector.
    ASSERT_GE(corner.size(), 5u);
    EXPECT_EQ(corner[1], 0xFFFFFFu);
    EXPECT_EQ(corner[3], 0x000000u) << "pressed";
    EXPECT_EQ(corner.back(), style ? 0x000000u : 0xFFFFFFu) << "after the click";
  }
}

// Two clicks latch the button, and each time messages then move it by hand. The "|" marks split
// the log, so that events caused by a message can be told from those of the clicks. The frame
// numbers 5 and 9 depend on the waits in the script at the end.
TEST(Button, MessagesForceItUpOrDown) {
  GuiRun run = PlainDesk();
  EventLog log;
  Button* button = nullptr;
  std::vector<int> states;
  run.build = [&](Task* t) {
    button = new Button(t, GuiEventCallback, 100, 100, 199, 119, "File",
                        kButtonLatching | kButtonNotify, 1, Grey());
  };
  run.onEvent = [&](Widget* w, int event) { log.Record(w, event); };
  run.onFrame = [&](Task*, int frame) {
    if (frame == 5) {  // latched by the click
      states.push_back(button->state);
      // Puts the button up without an event: nothing stands between "101" and the first "|". It
      // also makes the second click count, because a latched button ignores clicks.
      button->HandleMessage(MsgButtonUpSilent);
      states.push_back(button->state);
      log.events.push_back("|");
    }
    if (frame == 9) {  // latched by the second click
      log.events.push_back("|");
      // Unlike the silent form this logs "Up", yet the parent hears no 101, as no click was
      // completed.
      button->HandleMessage(MsgButtonUp);
      states.push_back(button->state);
      // Leaves the button held, not latched, so the pass that follows still has a release to
      // handle and adds "Up" and "101" after this "Down".
      button->HandleMessage(MsgButtonDown);
      states.push_back(button->state);
    }
  };
  Timeline().Move(150, 110).Wait(1).Press().Release().Wait(2).Press().Release().Wait(3);
  ASSERT_EQ(RunGui(run), 0);
  // The Task is the parent here (its callback hears 101); a button forced down
  // with the mouse released over it completes a click in the next pass.
  EXPECT_EQ(log.events, (std::vector<std::string>{"Down", "Up", "101", "|", "Down", "Up", "101",
                                                  "|", "Up", "Down", "Up", "101"}));
  EXPECT_EQ(states, (std::vector<int>{kButtonStateLatched, kButtonStateUp, kButtonStateUp,
                                      kButtonStateHeld}));
}

// The button starts at (100, 100), so left-aligned text at 103 is 3 pixels in, and y is 103 for
// all three styles. The other two positions, 142 and 180, also hang on the width of "OK" in the
// font, so another font would move them.
TEST(Button, TextPlacementByStyle) {
  struct Case {
    int style, x;
  } cases[] = {{0, 142}, {kButtonTextLeft, 103}, {kButtonTextRight, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    GuiRun run = PlainDesk();
    Button* button = nullptr;
    int x = -1, y = -1;
    run.build = [&](Task* t) { button = new Button(t, nullptr, 100, 100, 199, 119, "OK", c.style, 1, Grey()); };
    run.onFrame = [&](Task*, int) {
      x = button->textX;
      y = button->textY;
    };
    Timeline().Wait(1);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, 103);
  }
}

TEST(Button, AnUnreadablePictureLeavesTheFace) {
  GuiRun run = PlainDesk();
  // The start values differ, so the test cannot pass if no frame ever ran.
  uint32_t inside = 0, face = 1;
  run.build = [&](Task* t) {
    new Button(t, nullptr, 100, 100, 131, 131, "/nonexistent/none.bmp", kButtonBmp, 1, Grey());
  };
  run.onFrame = [&](Task*, int) {
    inside = BackPixel(115, 115);
    face = Grey();
  };
  Timeline().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(inside, face);
}

// ---- Static ------------------------------------------------------------------

struct PixelCheck {
  const char* what;
  int x, y;
  // A function pointer, because the table is filled before the run, when no colour can be packed
  // yet.
  uint32_t (*colour)();
};

uint32_t Shadow() { return ShadowGrey(); }
uint32_t Light() { return White(); }
uint32_t Desk() { return PackColor(0, 255, 0); }
uint32_t Red() { return PackColor(255, 0, 0); }
uint32_t Black() { return 0; }
// Grey 240 and not 255: the icon test needs a page pixel that can be told from the pure white
// which the icon leaves transparent.
uint32_t Page() { return PackColor(240, 240, 240); }

// All elements stand side by side on one desk without overlapping, so each pixel checked belongs
// to a single element. Red is the fill colour wherever a fill is expected or must be shown to be
// absent.
TEST(Static, EachStyleDrawsItsElement) {
  GuiRun run = PlainDesk();
  std::string data = KESTRAN_DATA_DIR;
  run.build = [&](Task* t) {
    // One style gives three shapes, chosen by size: 50..51 is two columns wide and becomes a
    // vertical groove, 200..201 is two rows high and becomes a horizontal one, and the larger box
    // becomes a frame with the desk showing through.
    new Static(t, nullptr, 50, 50, 51, 150, "", kStaticEtched, Grey());          // vertical line
    new Static(t, nullptr, 60, 200, 160, 201, "", kStaticEtched, Grey());        // horizontal line
    new Static(t, nullptr, 200, 200, 300, 260, "Group", kStaticEtched, Grey());  // frame
    new Static(t, nullptr, 400, 50, 499, 69, "Label", kStaticLabel, PackColor(255, 0, 0));
    new Static(t, nullptr, 400, 100, 499, 119, "Panel", kStaticPanel, PackColor(255, 0, 0));
    // Neither this path nor the next can be loaded, so the red fill has to stand in for the
    // picture.
    new Static(t, nullptr, 400, 150, 431, 181, "/nonexistent/x.bmp", kStaticPicture, PackColor(255, 0, 0));
    new Static(t, nullptr, 400, 200, 431, 231, "/nonexistent/x.ico", kStaticIcon, PackColor(255, 0, 0));
    // The icon's corner is at (500, 200), so the checks at (503, 201), (500, 200) and (506, 203)
    // look at its own pixels (3, 1), (0, 0) and (6, 3).
    new Static(t, nullptr, 500, 200, 531, 231, (data + "/kestran2.ico").c_str(), kStaticIcon,
               PackColor(255, 0, 0));
    // It is given red like the others, so a green pixel at (650, 350) proves that the colour was
    // not used.
    new Static(t, nullptr, 600, 300, 700, 400, "", kStaticContainer, PackColor(255, 0, 0));
  };
  const PixelCheck checks[] = {
      {"vertical groove, dark column", 50, 60, Shadow},
      {"vertical groove, light column", 51, 60, Light},
      {"horizontal groove, dark row", 70, 200, Shadow},
      {"horizontal groove, light row", 70, 201, Light},
      {"etched frame, outer", 200, 230, Shadow},
      {"etched frame, inner", 201, 230, Light},
      {"etched frame is not filled", 210, 210, Desk},
      {"label filled", 401, 51, Red},
      {"panel raised: white top edge", 450, 100, Light},
      {"panel raised: black bottom edge", 450, 119, Black},
      {"panel filled", 401, 101, Red},
      {"missing picture: a fill", 415, 165, Red},
      {"missing icon: a fill", 415, 215, Red},
      {"icon's black outline at its place", 503, 201, Black},
      {"icon's white is transparent", 500, 200, Desk},
      {"icon's near-white page stays", 506, 203, Page},
      {"style 0 paints nothing", 650, 350, Desk},
  };
  std::vector<uint32_t> seen(std::size(checks)), wanted(std::size(checks));
  run.onFrame = [&](Task*, int) {  // colours are packed only while the mode is set
    for (size_t i = 0; i < std::size(checks); ++i) {
      seen[i] = BackPixel(checks[i].x, checks[i].y);
      wanted[i] = checks[i].colour();
    }
  };
  Timeline().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  for (size_t i = 0; i < std::size(checks); ++i)
    EXPECT_EQ(seen[i], wanted[i]) << checks[i].what;
}

// The container and the panel get the same redraw message but differ: the container stays unmarked
// and its parent receives the message, while the panel marks itself. The panel then serves to
// check that a message with an id reaches the child button of that id.
TEST(Static, AContainerPassesItsRepaintToItsParentAndRoutesById) {
  GuiRun run = PlainDesk();
  TestBox* parent = nullptr;
  Static* container = nullptr;
  Static* panel = nullptr;
  Button* button = nullptr;
  // Both start as the opposite of what is expected, so the test fails if frame 2 is never reached.
  bool containerMarked = true, panelMarked = false;
  std::vector<int> parentHandled;
  int routed = -1, buttonState = -1, unknownId = -1;
  run.build = [&](Task* t) {
    parent = new TestBox(t, "P", 0, 0, 799, 599);
    container = new Static(parent, nullptr, 0, 16, 799, 599, "", kStaticContainer, Grey());
    panel = new Static(parent, nullptr, 0, 0, 799, 15, "", kStaticPanel, Grey());
    button = new Button(panel, nullptr, 0, 0, 37, 15, "File", kButtonLatching, 3, Grey());
  };
  run.onFrame = [&](Task*, int frame) {
    if (frame == 2) {
      // Drops what the parent handled while the window was first drawn, so a redraw found later
      // comes from the messages sent below.
      parent->handled.clear();
      container->HandleMessage(MsgRedraw);
      containerMarked = container->needsRedraw != 0;
      panel->HandleMessage(MsgRedraw);
      panelMarked = panel->needsRedraw != 0;
      // The second argument is the id, and 3 is the button's. The result is 0 here and also for
      // the unknown id 9, so it does not tell whether a child was found; the button's held state
      // does.
      routed = panel->HandleMessage(MsgButtonDown, 3);
      buttonState = button->state;
      unknownId = panel->HandleMessage(MsgButtonDown, 9);
    }
    // Copied one frame later, so a repaint that reaches the parent only in the next pass is
    // counted too. The script must therefore last through frame 3.
    if (frame == 3) parentHandled = parent->handled;
  };
  Timeline().Wait(3);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_FALSE(containerMarked);
  EXPECT_TRUE(panelMarked);
  EXPECT_NE(std::find(parentHandled.begin(), parentHandled.end(), MsgRedraw), parentHandled.end())
      << "the container's parent got the repaint";
  EXPECT_EQ(routed, 0);
  EXPECT_EQ(buttonState, kButtonStateHeld);
  EXPECT_EQ(unknownId, 0);
}

}  // namespace
