// The widget tree through the real frame loop on the headless display: the
// active chain and its events, modal shielding, routing of presses, iteration
// that survives callbacks changing the tree, message queues and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input/mouse.h"
#include "support/gui_run.h"
#include "test_box.h"
#include "widgets/task.h"
#include "widgets/widget.h"

namespace {

// Builds small trees of TestBox widgets in run.build, lets RunGui drive them through frames fed by
// a Timeline of mouse steps, and checks stacking, activation, input routing, message queues and
// drawn pixels. The last child in a parent's list is the front-most one. Expected lists are
// compared through Names, which also checks on the way that the stored indices and childCount
// agree with the list. Results seen during the frames are copied into locals of the test and
// compared after RunGui returns, while checks that need no frame stand in build itself.
std::vector<std::string> Names(Widget* parent) {
  std::vector<std::string> names;
  for (size_t i = 0; i < parent->children.size(); ++i) {
    auto* box = dynamic_cast<TestBox*>(parent->children[i]);
    names.push_back(box ? box->name : "?");
    EXPECT_EQ(parent->children[i]->index, static_cast<int>(i)) << "index of " << names.back();
  }
  EXPECT_EQ(parent->childCount, static_cast<int>(parent->children.size()));
  return names;
}

// One digit per child from back to front: "01" means that of two children only the front one is
// active, and a parent without children gives an empty string.
std::string Actives(Widget* parent) {
  std::string flags;
  for (Widget* child : parent->children) flags += child->active ? '1' : '0';
  return flags;
}

// One row of the table: setUp builds the tree unobserved, act is the change under test, and the
// remaining fields are what must hold right after it.
struct ChainCase {
  const char* what;
  std::function<void(Task*)> setUp;
  std::function<void(Task*)> act;
  std::vector<std::string> events;  // events of the act only, Paint left out
  std::vector<std::string> order;
  std::string actives;
};

TEST(WidgetTree, ActivationFollowsStacking) {
  // B is created last, so it starts in front and active, with A inactive behind it.
  auto two = [](Task* t) {
    new TestBox(t, "A", 10, 10, 100, 100);
    new TestBox(t, "B", 50, 50, 150, 150);
  };
  auto three = [](Task* t) {
    new TestBox(t, "A", 10, 10, 100, 100);
    new TestBox(t, "B", 50, 50, 150, 150);
    new TestBox(t, "C", 90, 90, 190, 190);
  };
  const ChainCase cases[] = {
      {"a second child deactivates the first; the new one gets no event",
       [](Task* t) { new TestBox(t, "A", 10, 10, 100, 100); },
       [](Task* t) { new TestBox(t, "B", 50, 50, 150, 150); },
       {"A:Deactivated"}, {"A", "B"}, "01"},
      {"a nested chain is deactivated to its end",
       [](Task* t) { new TestBox(new TestBox(t, "A", 10, 10, 100, 100), "A1", 5, 5, 20, 20); },
       [](Task* t) { new TestBox(t, "B", 50, 50, 150, 150); },
       {"A:Deactivated", "A1:Deactivated"}, {"A", "B"}, "01"},
      {"bringing the bottom one to front renumbers and swaps activation", two,
       [](Task* t) { BringToFront(t, 0); }, {"B:Deactivated", "A:Activated"}, {"B", "A"}, "01"},
      {"bringing the front one to front changes nothing", two,
       [](Task* t) {
         // Cleared first, because building the tree may have set it; a nonzero value afterwards
         // can then only come from BringToFront.
         t->needsRedraw = 0;
         BringToFront(t, 1);
         EXPECT_EQ(t->needsRedraw, 0);
       },
       {}, {"A", "B"}, "01"},
      {"removing from the middle renumbers; the front one is activated again", three,
       [](Task* t) { RemoveChild(t, 1); }, {"B:Closing", "C:Activated"}, {"A", "C"}, "01"},
      {"removing the front one activates the next", three, [](Task* t) { RemoveChild(t, 2); },
       {"C:Closing", "B:Activated"}, {"A", "B"}, "01"},
      {"a later MsgClose after a removal finds its renumbered entry", three,
       [](Task* t) {
         // With A gone, B and C move from indices 1 and 2 to 0 and 1. C then closes itself and
         // must use its new index 1, since its old index 2 now lies outside the list.
         RemoveChild(t, 0);
         t->children[1]->HandleMessage(MsgClose);
       },
       {"A:Closing", "C:Activated", "C:Closing", "B:Activated"}, {"B"}, "1"},
      {"a subtree is destroyed front-most first, children before their parent; the chain "
       "is activated after each removal",
       [](Task* t) {
         // A1 and A2 are children of A, with A2 in front. A2 goes first, which activates A1; after
         // A1 no sibling is left to activate, so A:Closing follows directly.
         auto* a = new TestBox(t, "A", 10, 10, 100, 100);
         new TestBox(a, "A1", 1, 1, 5, 5);
         new TestBox(a, "A2", 6, 6, 9, 9);
       },
       [](Task* t) { RemoveChild(t, 0); }, {"A2:Closing", "A1:Activated", "A1:Closing", "A:Closing"}, {}, ""},
      {"an index outside the list is ignored", two,
       [](Task* t) {
         // Two children occupy indices 0 and 1, so 2 is the first one past the end; the negative
         // index and the far one must be ignored as well.
         RemoveChild(t, 2);
         RemoveChild(t, -1);
         BringToFront(t, 5);
       },
       {}, {"A", "B"}, "01"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> events;
    bool recording = false;
    GuiRun run;
    // The order and the flags are checked here, straight after the act, before any frame can
    // change them. The recording flag keeps events of setUp and of the later frames out of the
    // list.
    run.build = [&](Task* t) {
      c.setUp(t);
      recording = true;
      c.act(t);
      recording = false;
      EXPECT_EQ(Names(t), c.order);
      EXPECT_EQ(Actives(t), c.actives);
    };
    run.onEvent = [&](Widget* w, int event) {
      if (recording && event != EvPaint) events.push_back(EventName(w, event));
    };
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(events, c.events);
  }
}

TEST(WidgetTree, ModalChildShieldsEverythingBehindIt) {
  TestBox *behind = nullptr, *modal = nullptr, *front = nullptr;
  GuiRun run;
  run.build = [&](Task* t) {
    // Spans 0-799 by 0-599 and so lies under both presses of the timeline; only the modal widget
    // above it keeps input away.
    behind = new TestBox(t, "behind", 0, 0, 799, 599);
    modal = new TestBox(t, "modal", 200, 200, 400, 400, 0x808080, kStyleModal);
    front = new TestBox(t, "front", 600, 100, 700, 200);
  };
  std::vector<int> modalHits;
  run.onFrame = [&](Task*, int) {
    // Shielding works downwards only: front was created after the modal widget, lies above it and
    // is still served.
    EXPECT_EQ(behind->inputCalls, 0);
    EXPECT_GT(modal->inputCalls, 0);
    EXPECT_GT(front->inputCalls, 0);
    // Copied anew in each frame, so the last frame's full history is what remains for the checks
    // after the run.
    modalHits = modal->hits;
  };
  // (10, 10) lies outside the modal square 200-400 and (300, 300) inside it. The mouse stays there
  // to the end, which is why the last recorded hit must be HitSelf.
  Timeline().Move(10, 10).Press().Release().Move(300, 300).Press().Release();
  ASSERT_EQ(RunGui(run), 0);
  // Pressed outside, the modal widget is not hit; over it, it is hit itself.
  ASSERT_FALSE(modalHits.empty());
  EXPECT_NE(std::find(modalHits.begin(), modalHits.end(), HitNone), modalHits.end());
  EXPECT_EQ(modalHits.back(), HitSelf);
}

TEST(WidgetTree, PressOnCoveredWidgetBringsItToFrontAndRepaintsIt) {
  GuiRun run;
  TestBox *red = nullptr, *green = nullptr;
  std::vector<std::string> order;
  uint32_t overlapBefore = 0, overlapAfter = 0;
  run.build = [&](Task* t) {
    // Red and green share the square 50-100, so (70, 70) shows whichever is in front, while the
    // press at (20, 20) touches red alone.
    red = new TestBox(t, "red", 10, 10, 100, 100, 0xFF0000);
    green = new TestBox(t, "green", 50, 50, 150, 150, 0x00FF00);
  };
  run.onFrame = [&](Task* t, int frame) {
    // Taken only in frame 1, while green still covers the shared square; the two values below are
    // overwritten in each frame and end up as the final state.
    if (frame == 1) overlapBefore = ShownPixel(70, 70);
    order = Names(t);
    overlapAfter = ShownPixel(70, 70);
  };
  Timeline().Move(20, 20).Press().Release().Move(400, 400);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(overlapBefore, 0x00FF00u);
  EXPECT_EQ(order, (std::vector<std::string>{"green", "red"}));
  EXPECT_EQ(overlapAfter, 0xFF0000u);
  // The press is a press only with the left button alone.
}

TEST(WidgetTree, BothButtonsHeldAreNeitherPressNorRelease) {
  GuiRun run;
  std::vector<std::string> order;
  run.build = [&](Task* t) {
    new TestBox(t, "red", 10, 10, 100, 100);
    new TestBox(t, "green", 50, 50, 150, 150);
  };
  run.onFrame = [&](Task* t, int) {
    // The value 3 has both button bits set. In such frames neither helper may report anything,
    // although a single held button would count as a press.
    if (MouseState.mouseButtons == 3) {
      EXPECT_FALSE(MousePressed());
      EXPECT_FALSE(MouseReleased());
    }
    order = Names(t);
  };
  Timeline().Move(20, 20).Buttons(3).Wait(2).Buttons(0);
  ASSERT_EQ(RunGui(run), 0);
  // The mouse was over red alone, so a press recognised by mistake would have brought red to the
  // front and reversed this order.
  EXPECT_EQ(order, (std::vector<std::string>{"red", "green"}));
}

// Adds a sibling and removes the widget below it from inside its first input call.
class Spawner : public TestBox {
 public:
  using TestBox::TestBox;
  // The base call comes first because it counts the call; the test for 1 then limits the change to
  // the first pass. Adding "spawned" and removing index 0 shifts the list under the running pass:
  // the spawner itself moves from index 1 to 0 and the new box from 2 to 1.
  void HandleInput(int hit) override {
    TestBox::HandleInput(hit);
    if (inputCalls != 1) return;
    spawned = new TestBox(parent, "spawned", 300, 300, 350, 350);
    RemoveChild(parent, 0);  // "victim", not yet served in this pass
  }
  TestBox* spawned = nullptr;
};

TEST(WidgetTree, ChildrenAddedOrRemovedDuringAPassAreHandledSafely) {
  GuiRun run;
  Spawner* spawner = nullptr;
  std::vector<int> spawnedCalls;
  run.build = [&](Task* t) {
    new TestBox(t, "victim", 0, 0, 50, 50);
    spawner = new Spawner(t, "spawner", 100, 100, 200, 200);
  };
  run.onFrame = [&](Task* t, int) {
    // Records -1 for a frame in which nothing has been spawned yet, which keeps that case apart
    // from a spawned box with zero calls.
    spawnedCalls.push_back(spawner->spawned ? spawner->spawned->inputCalls : -1);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"spawner", "spawned"}));
  };
  Timeline().Wait(3);
  ASSERT_EQ(RunGui(run), 0);
  ASSERT_GE(spawnedCalls.size(), 3u);
  // Added in the first frame's pass, first served in the next pass.
  EXPECT_EQ(spawnedCalls[0], 0);
  EXPECT_EQ(spawnedCalls[1], 1);
}

// Posts a code to itself and to another widget when it handles MsgRedraw.
class Poster : public TestBox {
 public:
  using TestBox::TestBox;
  // Clearing other after posting makes this happen once, so further MsgRedraw codes do not post
  // again. The posts come before the base call, while MsgRedraw is still being handled.
  int HandleMessage(int code, int targetId, const void* p1, int p2) override {
    if (code == MsgRedraw && other != nullptr) {
      PostMessage(this, 42);
      PostMessage(other, 43);
      other = nullptr;
    }
    return TestBox::HandleMessage(code, targetId, p1, p2);
  }
  Widget* other = nullptr;
};

TEST(WidgetTree, MessagesPostedDuringThePassRunNowOrInTheNextRepeat) {
  GuiRun run;
  run.build = [&](Task* t) {
    auto* first = new TestBox(t, "first", 0, 0, 10, 10);
    auto* poster = new Poster(t, "poster", 20, 20, 30, 30);
    poster->other = first;
    // Drops whatever was handled during construction, so the lists below hold only codes from the
    // passes under test.
    first->handled.clear();
    poster->handled.clear();
    PostMessage(poster, MsgRedraw);
    // The result tells whether the pass ran anything: 1 here and for the second pass, which
    // delivers 43 to "first", then 0 once the queues are empty.
    EXPECT_EQ(ProcessMessages(t), 1);
    // Its own code ran in the same pass; the one for the widget already visited waits.
    EXPECT_EQ(poster->handled, (std::vector<int>{MsgRedraw, 42}));
    EXPECT_TRUE(first->handled.empty());
    EXPECT_EQ(first->queueLength, 1);
    EXPECT_EQ(ProcessMessages(t), 1);
    EXPECT_EQ(first->handled, std::vector<int>{43});
    EXPECT_EQ(ProcessMessages(t), 0);
  };
  ASSERT_EQ(RunGui(run), 0);
}

TEST(WidgetTree, QueueKeepsItsFirstHundredCodes) {
  GuiRun run;
  run.build = [&](Task* t) {
    auto* box = new TestBox(t, "box", 0, 0, 10, 10);
    int state = box->state;
    // Posts 1000 to 1149 into a queue for 100 codes. The first hundred, 1000 to 1099, stay, and
    // the other 50 are dropped without replacing older ones or touching the box's state.
    for (int i = 0; i < 150; ++i) PostMessage(box, 1000 + i);
    EXPECT_EQ(box->queueLength, kQueueCapacity);
    EXPECT_EQ(box->state, state);
    box->handled.clear();
    ProcessMessages(t);
    ASSERT_EQ(box->handled.size(), 100u);
    EXPECT_EQ(box->handled.back(), 1099);
  };
  ASSERT_EQ(RunGui(run), 0);
}

TEST(WidgetTree, DestroyingTheCaptureOwnerReleasesTheMouse) {
  GuiRun run;
  run.build = [&](Task* t) {
    auto* owner = new TestBox(t, "owner", 0, 0, 10, 10);
    CaptureMouse(owner);
    // Without this check the 0 expected below would also hold if the capture had never taken
    // place.
    ASSERT_EQ(mouseCaptured, 1);
    // Closing destroys the box, so owner must not be used after this line.
    owner->HandleMessage(MsgClose);
    EXPECT_EQ(mouseCaptured, 0);
  };
  ASSERT_EQ(RunGui(run), 0);
}

TEST(WidgetTree, ChildIsClampedToAndDrawnInsideItsParent) {
  GuiRun run;
  TestBox* child = nullptr;
  uint32_t inside = 0, outside = 0, beside = 0;
  run.build = [&](Task* t) {
    auto* parent = new TestBox(t, "parent", 100, 100, 199, 199, 0x0000FF);
    // Relative to the parent the child spans 50-200, on the screen 150-300, but the parent ends at
    // 199. So (160, 160) shows the child, (210, 210) lies in its rectangle but is cut off, and
    // (120, 120) shows the parent alone.
    child = new TestBox(parent, "child", 50, 50, 200, 200, 0xFF0000);
  };
  run.onFrame = [&](Task*, int) {
    inside = ShownPixel(160, 160);
    outside = ShownPixel(210, 210);
    beside = ShownPixel(120, 120);
  };
  Timeline().Move(5, 5);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(inside, 0xFF0000u);
  EXPECT_NE(outside, 0xFF0000u);
  EXPECT_EQ(beside, 0x0000FFu);
}

TEST(WidgetTree, GeometryOfTheBasicRule) {
  GuiRun run;
  run.build = [&](Task* t) {
    auto* parent = new TestBox(t, "parent", 100, 100, 199, 199);
    // The client rectangle is the parent's origin plus the child's own numbers, unclamped: 100 +
    // 50 = 150 and 100 - 20 = 80. The screen rectangle is cut to the parent, so top 80 becomes 100
    // and right 300 becomes 199, while bottom 130 already fits.
    auto* child = new TestBox(parent, "child", 50, -20, 200, 30);
    EXPECT_EQ(child->clientLeft, 150);
    EXPECT_EQ(child->clientTop, 80);
    EXPECT_EQ(child->clientRight, 300);
    EXPECT_EQ(child->screenLeft, 150);
    EXPECT_EQ(child->screenTop, 100);
    EXPECT_EQ(child->screenRight, 199);
    EXPECT_EQ(child->screenBottom, 130);
    // Adding 10 to both left and right shifts the parent without resizing it. It now ends at 209,
    // which is the child's new right limit.
    parent->Move(10, 0, 10, 0);  // the subtree follows
    EXPECT_EQ(child->clientLeft, 160);
    EXPECT_EQ(child->screenRight, 209);
  };
  ASSERT_EQ(RunGui(run), 0);
}

}  // namespace
