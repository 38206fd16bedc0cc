// Window through the real frame loop on the headless display: the zones of the
// frame, moving with the rubber-band outline, the eight resize modes with their
// limits, stacking by a press, and routing by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/video.h"
#include "input/mouse.h"
#include "support/gui_run.h"
#include "test_box.h"
#include "widgets/frame_drawing.h"
#include "widgets/task.h"
#include "widgets/window.h"

namespace {

// Puts framed windows on a plain green desktop, plays mouse gestures on them and compares the
// resulting rectangles, drag modes, cursor shapes and pixels with worked-out values. ProbeWindow
// passes its calls on to Window and notes the outcome, and onFrame callbacks copy window data into
// locals that are compared after RunGui returns. The last two tests need no mouse: they build
// nested windows and check clamping and message routing inside build.
constexpr uint32_t kDesk = 0x00FF00;  // the desktop colour, no wallpaper

// The tests here start from this run, so a pixel no window covers reads exactly kDesk; the checks
// for erased outlines and vacated places depend on that.
GuiRun PlainDesk() {
  GuiRun run;
  run.files.paper = "";
  run.colour = kDesk;
  return run;
}

// A window that notes, after each input call, what it saw and what it did.
class ProbeWindow : public Window {
 public:
  // Style 0 gives a resizable window and kStyleFixedSize one that can only be moved. The event
  // callback passed to Window is what lets a test count or record this window's events.
  ProbeWindow(Widget* parent, int left, int top, int right, int bottom, int style)
      : Window(parent, GuiEventCallback, left, top, right, bottom, "probe", style,
               static_cast<int32_t>(PackColor(180, 180, 180))) {}
  struct Seen {
    int x, y, buttons, state, shape;
  };
  // The base call runs first, so state and cursorShape in the entry are already the answer to the
  // mouse position and buttons stored beside them.
  void HandleInput(int hit) override {
    Window::HandleInput(hit);
    seen.push_back({MouseState.mouseX, MouseState.mouseY, MouseState.mouseButtons, state,
                    MouseState.cursorShape});
  }
  // Calls with four zero deltas are passed on but not counted, so displacements tells how often
  // the rectangle was really told to change.
  void Move(int dLeft, int dTop, int dRight, int dBottom) override {
    if (dLeft || dTop || dRight || dBottom) ++displacements;
    Window::Move(dLeft, dTop, dRight, dBottom);
  }
  std::vector<Seen> seen;
  int displacements = 0;
};

// A mouse position and what the window must make of it. The cursor shape is listed for the
// resizable style only, since the fixed style is expected to show shape 0 in each zone.
struct Zone {
  const char* where;
  int x, y;
  int resizableMode, resizableShape;
  int fixedMode;
};

// The window (100, 100)-(299, 249): inner area x 104-294, y 120-244; the top
// resize zone is y 100-103, the title bar y 104-119.
const Zone kZones[] = {
    {"title bar", 200, 110, DragMove, 0, DragMove},
    {"inner area", 200, 200, DragNone, 0, DragNone},
    {"top border", 200, 101, DragTop, 2, DragNone},
    {"bottom border", 200, 247, DragBottom, 2, DragNone},
    {"left border", 101, 180, DragLeft, 3, DragNone},
    {"right border", 297, 180, DragRight, 3, DragNone},
    {"top-left corner", 101, 101, DragTopLeft, 4, DragNone},
    {"bottom-right corner", 297, 247, DragBottomRight, 4, DragNone},
    {"top-right corner", 297, 101, DragTopRight, 5, DragNone},
    {"bottom-left corner", 101, 247, DragBottomLeft, 5, DragNone},
    {"left border beside the title", 102, 110, DragLeft, 3, DragNone},
};

TEST(WindowZones, CursorShapeAndDragModeByMousePosition) {
  for (int style : {0, kStyleFixedSize}) {
    SCOPED_TRACE(style ? "fixed size" : "resizable");
    GuiRun run = PlainDesk();
    std::vector<ProbeWindow::Seen> seen;
    ProbeWindow* window = nullptr;
    size_t ticks = 0, calls = 0;
    run.build = [&](Task* t) { window = new ProbeWindow(t, 100, 100, 299, 249, style); };
    run.onEvent = [&](Widget*, int event) { ticks += event == EvInputTick ? 1 : 0; };
    run.onFrame = [&](Task*, int) {
      seen = window->seen;
      calls = seen.size();
      EXPECT_EQ(ticks, calls) << "EvInputTick starts every input call";
    };
    // Each press is released where it began, so no drag changes the window and the coordinates of
    // the later zones stay valid.
    for (const Zone& zone : kZones) Timeline().Move(zone.x, zone.y).Press().Release();
    ASSERT_EQ(RunGui(run), 0);
    for (const Zone& zone : kZones) {
      SCOPED_TRACE(zone.where);
      // -1 stands for "not seen": a zone the run never reached fails the comparison instead of
      // passing by chance.
      int mode = -1, shape = -1;
      for (const ProbeWindow::Seen& s : seen) {
        if (s.x != zone.x || s.y != zone.y) continue;
        // The first entry at this position without a button gives the shape on hovering, before
        // the press. For the mode the last entry with the button held wins, by which time the
        // press has been handled.
        if (s.buttons == 0 && shape < 0) shape = s.shape;
        if (s.buttons == 1) mode = s.state;
      }
      EXPECT_EQ(mode, style ? zone.fixedMode : zone.resizableMode);
      // A fixed window shows the arrow everywhere.
      EXPECT_EQ(shape, style ? 0 : zone.resizableShape);
    }
  }
}

TEST(WindowMove, OutlineFollowsTheMouseAndOneMoveAppliesAtTheRelease) {
  GuiRun run = PlainDesk();
  ProbeWindow* window = nullptr;
  struct FrameView {
    int left, top;
    // The first two names go by column: outlineNow samples x 309, the right edge of the first
    // outline, and outlineBefore samples x 319, that of the second. The corners are read at (101,
    // 101) and (130, 120).
    uint32_t outlineNow, outlineBefore, oldCorner, newCorner;
  };
  std::vector<FrameView> frames;
  run.build = [&](Task* t) { window = new ProbeWindow(t, 100, 100, 299, 249, 0); };
  run.onFrame = [&](Task*, int) {
    // (309, 180) and (319, 180) lie on the right edges of two tentative rectangles.
    frames.push_back({window->left, window->top, ShownPixel(309, 180), ShownPixel(319, 180),
                      ShownPixel(101, 101), ShownPixel(130, 120)});
  };
  Timeline()
      .Move(200, 110)
      .Press()
      .Move(210, 115)   // outline at (110, 105)-(309, 254)
      .Move(220, 120)   // outline at (120, 110)-(319, 259)
      .Move(230, 130)
      .Release()
      .Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  // Guards the indexing below; frames[i] holds frame i + 1, so frames[3] is frame 4.
  ASSERT_GE(frames.size(), 9u);
  // Frame 4 saw the mouse at (210, 115), frame 5 at (220, 120).
  EXPECT_EQ(frames[3].outlineNow, 0u);
  EXPECT_EQ(frames[3].left, 100);  // the window stays put during the drag
  EXPECT_EQ(frames[4].outlineBefore, 0u);
  // The second outline has its right edge at 319, so column 309 now lies inside the hollow frame
  // and right of the unmoved window, where the desktop must show again.
  EXPECT_EQ(frames[4].outlineNow, kDesk) << "the previous outline is erased";
  // The mouse went from (200, 110) to (230, 130), so the window shifts by (30, 20) from (100, 100)
  // to (130, 120).
  EXPECT_EQ(frames.back().left, 130);
  EXPECT_EQ(frames.back().top, 120);
  EXPECT_EQ(frames.back().oldCorner, kDesk) << "the old place is painted over";
  EXPECT_EQ(frames.back().newCorner, 0xFFFFFFu) << "the frame's white corner at its new place";
}

TEST(WindowMove, TheEightResizeModesAndTheirLimits) {
  // The mouse goes from press to to; the last four numbers are the final rectangle with inclusive
  // edges.
  struct Case {
    const char* what;
    int pressX, pressY, toX, toY;
    int left, top, right, bottom;
  };
  // Only the dragged edges take the mouse's shift: from 101 to 91 moves the top from 100 to 90. At
  // the minimum of 40 the opposite edge stays, so right ends at 100 + 39 = 139, or left at 299 -
  // 39 = 260. A move by -110 would put the top at -10; it stops at 0 and the height of 150 is
  // kept, giving bottom 149.
  const Case cases[] = {
      {"top", 200, 101, 200, 91, 100, 90, 299, 249},
      {"bottom", 200, 247, 200, 267, 100, 100, 299, 269},
      {"left", 101, 180, 81, 180, 80, 100, 299, 249},
      {"right", 297, 180, 317, 180, 100, 100, 319, 249},
      {"top-left", 101, 101, 111, 121, 110, 120, 299, 249},
      {"top-right", 297, 101, 307, 111, 100, 110, 309, 249},
      {"bottom-left", 101, 247, 91, 237, 90, 100, 299, 239},
      {"bottom-right", 297, 247, 327, 277, 100, 100, 329, 279},
      {"bottom-right shrunk past the minimum stops at 40 x 40", 297, 247, 10, 10, 100, 100, 139,
       139},
      {"top-left shrunk past the minimum stops at 40 x 40", 101, 101, 500, 500, 260, 210, 299,
       249},
      {"top dragged above the desk stops at its top", 200, 101, 200, 0, 100, 0, 299, 249},
      {"a move above the desk keeps the title bar on it", 200, 110, 250, 0, 150, 0, 349, 149},
      {"released at the press point: no change", 200, 110, 200, 110, 100, 100, 299, 249},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRun run = PlainDesk();
    ProbeWindow* window = nullptr;
    int rect[4] = {}, displacements = 0;
    run.build = [&](Task* t) { window = new ProbeWindow(t, 100, 100, 299, 249, 0); };
    run.onFrame = [&](Task*, int) {
      rect[0] = window->left;
      rect[1] = window->top;
      rect[2] = window->right;
      rect[3] = window->bottom;
      displacements = window->displacements;
    };
    // Stops halfway before the target, so a window that followed the mouse during the drag would
    // be displaced twice and break the limit checked below.
    Timeline().Move(c.pressX, c.pressY).Press().Move((c.pressX + c.toX) / 2, (c.pressY + c.toY) / 2)
        .Move(c.toX, c.toY).Release().Wait(1);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(rect[0], c.left);
    EXPECT_EQ(rect[1], c.top);
    EXPECT_EQ(rect[2], c.right);
    EXPECT_EQ(rect[3], c.bottom);
    // At most one rather than exactly one, because the case released at its press point has no
    // displacement to apply.
    EXPECT_LE(displacements, 1);
  }
}

TEST(WindowMove, AWindowMovedToTheTopCanStillBeMoved) {
  GuiRun run = PlainDesk();
  ProbeWindow* window = nullptr;
  int top = -1, left = -1;
  run.build = [&](Task* t) { window = new ProbeWindow(t, 100, 100, 299, 249, 0); };
  run.onFrame = [&](Task*, int) {
    top = window->top;
    left = window->left;
  };
  // The shift of -110 would give top -10 and is held at 0, which puts the title bar at y 4-19. The
  // second press at y 10 therefore hits it, and the shift (100, 50) leads to (200, 50).
  Timeline().Move(200, 110).Press().Move(200, 0).Release()  // up against the top
      .Move(200, 10).Press().Move(300, 60).Release().Wait(1);  // and by its title bar again
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(left, 200);
  EXPECT_EQ(top, 50);
}

TEST(WindowMove, OutlineOfAWindowLargerThanTheScreenIsClippedToIt) {
  GuiRun run = PlainDesk();
  ProbeWindow* window = nullptr;
  std::vector<uint32_t> rowAt10;
  // With the top at 0 and the other edges far off the screen, the outline's top row is the only
  // part of it that can be seen.
  run.build = [&](Task* t) { window = new ProbeWindow(t, -3000, 0, 3000, 3000, 0); };
  run.onFrame = [&](Task*, int) {
    rowAt10.push_back(ShownPixel(400, 10));
    (void)window;
  };
  // The top border is the only resize zone on the screen.
  Timeline().Move(400, 1).Press().Move(400, 11).Move(400, 21).Release().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  ASSERT_GE(rowAt10.size(), 5u);
  // The press was at y 1, so the mouse at y 11 puts the outline's top at 10, and at y 21 it puts
  // it at 20.
  EXPECT_EQ(rowAt10[3], 0u) << "the outline's top row at y 10";
  // Row 10 then belongs to the title bar of the window, which has not moved yet, so the check asks
  // only that the outline's 0 is gone.
  EXPECT_NE(rowAt10[4], 0u) << "erased when the outline moved on";
}

TEST(WindowStacking, APressOnTheInactiveWindowBringsItToFrontAndStartsItsDrag) {
  GuiRun run = PlainDesk();
  std::vector<std::string> events;
  ProbeWindow *back = nullptr, *front = nullptr;
  int backState = -1;
  bool backOnTop = false;
  run.build = [&](Task* t) {
    back = new ProbeWindow(t, 100, 100, 299, 249, 0);
    front = new ProbeWindow(t, 200, 150, 399, 299, 0);
    // Creating front has already deactivated back, so the press meets an inactive window.
    EXPECT_EQ(back->active, 0);
  };
  bool recording = false;
  run.onEvent = [&](Widget* w, int event) {
    // Closing a window activates the next one in the chain; without this stop those events at the
    // end of the run would follow the expected pair.
    if (event == EvClosing) recording = false;
    if (recording && (event == EvActivated || event == EvDeactivated))
      events.push_back(std::string(w == back ? "back" : "front") + (event == EvActivated ? "+" : "-"));
  };
  run.onFrame = [&](Task* t, int) {
    recording = true;
    // Keeps the last state above 0, so the idle state after the release does not hide that a drag
    // was running.
    if (back->state > 0) backState = back->state;
    backOnTop = t->children.back() == back;
  };
  // (150, 110) is on the title bar of back and left of front, which begins at x 200. The button
  // stays down over further frames, giving the raised window time to start its drag from the same
  // press.
  Timeline().Move(150, 110).Press().Wait(2).Release().Wait(1);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_TRUE(backOnTop);
  EXPECT_EQ(backState, DragMove) << "the same press starts the drag once it is in front";
  EXPECT_EQ(events, (std::vector<std::string>{"front-", "back+"}));
}

// A window partly outside its parent keeps its rectangle; its visible rectangle,
// insets and top zone shrink to the part inside, so that its inner area is the
// visible part of its client rectangle.
TEST(WindowGeometry, ClampedToTheParentsInnerArea) {
  struct Case {
    const char* what;
    int left, top, right, bottom;
    // screen is the visible rectangle in screen coordinates. The insets lead from its corners to
    // the inner area, so right and bottom are negative or 0. With top -2 the window starts at 118
    // but is visible from 120: its inner area at 138 gives insetTop 18, and 2 of the 4 rows of the
    // top zone remain.
    int screen[4], insets[4], borderTop;
  };
  // The parent's inner area is (104, 120)-(494, 394), its client origin (104, 120).
  const Case cases[] = {
      {"inside", 10, 10, 100, 100, {114, 130, 204, 220}, {4, 20, -5, -5}, 4},
      {"over the top-left", -10, -10, 200, 100, {104, 120, 304, 220}, {0, 10, -5, -5}, 0},
      {"its top zone half cut", 10, -2, 100, 100, {114, 120, 204, 220}, {4, 18, -5, -5}, 2},
      {"over the bottom-right", 300, 200, 420, 300, {404, 320, 494, 394}, {4, 20, 0, 0}, 4},
      {"the right border cut", 300, 0, 392, 100, {404, 120, 494, 220}, {4, 20, -3, -5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRun run = PlainDesk();
    run.build = [&](Task* t) {
      auto* parent = new Window(t, nullptr, 100, 100, 499, 399, "parent", 0, kNoFill);
      auto* w = new Window(parent, nullptr, c.left, c.top, c.right, c.bottom, "w", 0, kNoFill);
      EXPECT_EQ((std::vector<int>{w->screenLeft, w->screenTop, w->screenRight, w->screenBottom}),
                (std::vector<int>(c.screen, c.screen + 4)));
      EXPECT_EQ((std::vector<int>{w->insetLeft, w->insetTop, w->insetRight, w->insetBottom}),
                (std::vector<int>(c.insets, c.insets + 4)));
      EXPECT_EQ(w->borderTop, c.borderTop);
      EXPECT_EQ(w->left, c.left);
      // The client origin comes from the unclamped position: for left -10 it is 98, which lies
      // outside the parent's inner area.
      EXPECT_EQ(w->clientLeft, 104 + c.left + 4);
    };
    ASSERT_EQ(RunGui(run), 0);
  }
}

TEST(WindowRouting, MessagesWithATargetIdGoToThatChild) {
  GuiRun run = PlainDesk();
  run.build = [&](Task* t) {
    auto* dialog = new Window(t, nullptr, 100, 100, 400, 300, "dialog", 1,
                              static_cast<int32_t>(PackColor(180, 180, 180)));
    auto* one = new TestBox(dialog, "one", 10, 10, 50, 30);
    auto* two = new TestBox(dialog, "two", 10, 40, 50, 60);
    one->id = 1;
    two->id = 2;
    two->handled.clear();
    // Cleared so that the flag shows whether the dialog took a message itself or passed it to a
    // child.
    dialog->needsRedraw = 0;
    dialog->HandleMessage(MsgRedraw, 2);
    EXPECT_EQ(two->handled, std::vector<int>{MsgRedraw});
    EXPECT_EQ(dialog->needsRedraw, 0);
    dialog->HandleMessage(MsgRedraw, 9);  // no child bears 9: the window takes it
    EXPECT_EQ(dialog->needsRedraw, 1);
    // The id picks the child to close, so the dialog stays open. The pointer one is invalid from
    // here on, and two moves from index 1 to 0.
    dialog->HandleMessage(MsgClose, 1);
    ASSERT_EQ(dialog->childCount, 1);
    EXPECT_EQ(dialog->children[0], two);
    EXPECT_EQ(two->index, 0);
    // The children sit inside the frame: the client origin is 4 right of and 20 below the corner.
    EXPECT_EQ(two->screenLeft, 114);
    EXPECT_EQ(two->screenTop, 160);
  };
  ASSERT_EQ(RunGui(run), 0);
}

}  // namespace
