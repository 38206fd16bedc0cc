// The Task's graphical run on the headless display: how it ends, what the
// desktop shows, the timeline's save step and the pacing of keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "support/gui_run.h"
#include "support/run_program.h"
#include "test_box.h"
#include "widgets/task.h"

namespace {

// A 24-bit bottom-up BMP of one colour.
std::string SolidBmp(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 50 needs 150 bytes and gets (150 + 3)
  // / 4 * 4 = 152.
  int rowBytes = (width * 3 + 3) / 4 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also supplies the
  // header fields not set below, such as compression 0, and the row padding.
  std::string bytes(54 + rowBytes * height, '\0');
  auto put32 = [&](int at, uint32_t v) {
    // Header numbers are little-endian, so the lowest byte goes first whatever the host's byte
    // order.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);           // pixel data offset
  put32(14, 40);           // info header size
  put32(18, width);
  put32(22, height);
  bytes[26] = 1;           // planes
  bytes[28] = 24;          // bits per pixel
  // Each row holds the same colour, so the bottom-up row order needs no index reversal here.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + static_cast<size_t>(y) * rowBytes + x * 3;
      // BMP pixels are stored blue, green, red.
      bytes[at] = static_cast<char>(blue);
      bytes[at + 1] = static_cast<char>(green);
      bytes[at + 2] = static_cast<char>(red);
    }
  return bytes;
}

TEST(TaskRun, EndsWhenTheTimelineIsExhaustedOrOnAltX) {
  struct Case {
    const char* what;
    std::function<void()> script;
    // A range instead of an exact count. The upper bound is what proves that Alt+X cut the
    // 500-frame wait short.
    int minFrames, maxFrames;
  };
  const Case cases[] = {
      {"an empty timeline ends after one frame", [] {}, 1, 2},
      {"a wait of 30 frames runs them", [] { Timeline().Wait(30); }, 30, 32},
      {"Alt+X ends the run although steps remain", [] { Timeline().AltX().Wait(500); }, 2, 10},
      {"Alt+X while the button is held", [] { Timeline().Move(20, 20).Press().AltX().Wait(500); },
       4, 12},
      {"Alt+X held for many frames", [] { Timeline().Keys({kScanAlt, kScanX}).Wait(500); }, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> closing;
    GuiRun run;
    run.build = [](Task* t) { new TestBox(t, "box", 10, 10, 100, 100); };
    run.onEvent = [&](Widget* w, int event) {
      // The name is stored as text while the widget is still alive, so nothing is read through its
      // pointer after the run.
      if (event == EvClosing) closing.push_back(EventName(w, event));
    };
    // The script must run before RunGui: its Timeline is a temporary, and the steps it queues are
    // what the run then plays.
    c.script();
    int frames = 0;
    ASSERT_EQ(RunGui(run, &frames), 0);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_GE(frames, c.minFrames);
    EXPECT_EQ(closing, (std::vector<std::string>{"Task:Closing", "box:Closing"}));
    EXPECT_EQ(DisplayIsOpen(), false);
  }
}

TEST(TaskRun, AltXClosesEverythingWhileAModalWidgetIsOpen) {
  std::vector<std::string> closing;
  GuiRun run;
  run.build = [](Task* t) {
    new TestBox(t, "behind", 10, 10, 100, 100);
    // The inner box adds itself to the Task in its constructor and then serves as the parent of
    // "inside".
    new TestBox(new TestBox(t, "modal", 200, 200, 300, 300, 0x808080, kStyleModal), "inside", 5, 5,
                20, 20);
  };
  run.onEvent = [&](Widget* w, int event) {
    if (event == EvClosing) closing.push_back(EventName(w, event));
  };
  // The button is not released before Alt+X, so the modal box is still pressed when the run ends.
  Timeline().Move(250, 250).Press().AltX().Wait(500);
  int frames = 0;
  ASSERT_EQ(RunGui(run, &frames), 0);
  EXPECT_LE(frames, 10);
  // The Task reports first; after it a child comes before its parent, and the modal box in front
  // before the one behind.
  EXPECT_EQ(closing, (std::vector<std::string>{"Task:Closing", "inside:Closing", "modal:Closing",
                                               "behind:Closing"}));
}

// The cursor is in the frame shown, never in the back buffer the widgets draw in.
TEST(TaskRun, TheCursorIsDrawnOnlyForTheCopy) {
  GuiRun run;
  uint32_t back = 1, shown = 0, nextToIt = 0;
  run.build = [](Task* t) { new TestBox(t, "box", 0, 0, 799, 599, 0x0000FF); };
  run.onFrame = [&](Task*, int) {
    // The probe lies one pixel right of and two below the pointer position (400, 300). The back
    // buffer is compared in RGB565, the shown frame as 24-bit RGB.
    back = BackPixel(401, 302);
    shown = ShownPixel(401, 302);
    // Twenty pixels left of the pointer the arrow does not reach, so the box's blue must show.
    nextToIt = ShownPixel(380, 302);
  };
  Timeline().Move(400, 300).Wait(2);
  ASSERT_EQ(RunGui(run), 0);
  EXPECT_EQ(back, Rgb565(0, 0, 255));
  EXPECT_NE(shown, 0x0000FFu) << "the arrow's pixels under its tip";
  EXPECT_EQ(nextToIt, 0x0000FFu);
}

TEST(TaskRun, TheWindowsCloseButtonEndsTheRun) {
  GuiRun run;
  run.build = [](Task* t) { new TestBox(t, "box", 10, 10, 100, 100); };
  run.onFrame = [](Task*, int frame) {
    if (frame == 3) DisplayQuitNotice();
  };
  Timeline().Wait(500);
  int frames = 0;
  ASSERT_EQ(RunGui(run, &frames), 0);
  // An exact count: the frame in which the notice arrives is the last, although most of the wait
  // remains.
  EXPECT_EQ(frames, 3);
}

TEST(TaskRun, NoChildAtCreationRunsNoFrame) {
  GuiRun run;
  Timeline().Wait(100);
  // Starts at -1 so that the expected 0 has to come from RunGui.
  int frames = -1;
  ASSERT_EQ(RunGui(run, &frames), 0);
  EXPECT_EQ(frames, 0);
}

TEST(TaskRun, DesktopColourSurroundsASmallWallpaperAndAMissingOneLeavesTheColour) {
  ScratchDir dir;
  dir.Write("small.bmp", SolidBmp(100, 50, 200, 0, 0));
  // Cut to 60 bytes, the file keeps both headers and only two pixels; the whole picture is then
  // dropped in favour of the desktop colour.
  dir.Write("damaged.bmp", SolidBmp(100, 50, 200, 0, 0).substr(0, 60));
  dir.Write("large.bmp", SolidBmp(1000, 700, 0, 0, 200));
  struct Case {
    std::string paper;
    uint32_t atCorner, beyond;
  };
  // The display keeps 5 bits of red and blue: 200 becomes 25 of 31, which expands back to 206, or
  // 0xCE. Full green and blue come back unchanged.
  const Case cases[] = {
      {dir.File("small.bmp"), 0xCE0000, 0x00FF00},
      {dir.File("missing.bmp"), 0x00FF00, 0x00FF00},
      {dir.File("damaged.bmp"), 0x00FF00, 0x00FF00},
      {dir.File("large.bmp"), 0x0000CE, 0x0000CE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    GuiRun run;
    run.files.paper = c.paper;
    run.colour = 0x00FF00;
    uint32_t corner = 0, beyond = 0, uncovered = 0;
    TestBox* box = nullptr;
    run.build = [&](Task* t) {
      // This box stays open so that the Task still has a child after the other one closes.
      new TestBox(t, "stays", 700, 500, 710, 510);
      box = new TestBox(t, "box", 300, 300, 400, 400, 0x0000FF);
    };
    run.onFrame = [&](Task*, int frame) {
      // (50, 25) lies within the 100 x 50 picture and (500, 100) outside it, while the 1000 x 700
      // picture covers both.
      corner = ShownPixel(50, 25);
      beyond = ShownPixel(500, 100);
      if (frame == 2) box->HandleMessage(MsgClose);  // the next frame paints over its place
      if (frame == 3) uncovered = ShownPixel(350, 350);
    };
    // The pointer is parked in the bottom left corner, away from the probed pixels. The wait must
    // reach frame 3, where the uncovered place is read.
    Timeline().Move(0, 599).Wait(3);
    ASSERT_EQ(RunGui(run), 0);
    EXPECT_EQ(corner, c.atCorner);
    EXPECT_EQ(beyond, c.beyond);
    EXPECT_EQ(uncovered, c.beyond);
  }
}

TEST(TaskRun, SaveStepWritesTheFrameOfItsOwnFrame) {
  ScratchDir dir;
  GuiRun run;
  // The boxes overlap from 50 to 100, but the press at (20, 20) hits red alone.
  run.build = [](Task* t) {
    new TestBox(t, "red", 10, 10, 100, 100, 0xFF0000);
    new TestBox(t, "green", 50, 50, 150, 150, 0x00FF00);
  };
  // The press of one frame brings red to front; the save two steps on shows it.
  Timeline().Move(20, 20).Press().Release().Save(dir.File("after.png"));
  ASSERT_EQ(RunGui(run), 0);
  std::string png = dir.Read("after.png");
  // Must be an ASSERT: substr(1, 3) throws on an empty string.
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// Records KeyState as the widgets see it, once per input pass.
class KeyWatcher : public TestBox {
 public:
  using TestBox::TestBox;
  void HandleInput(int hit) override {
    // The base call keeps the box's normal behaviour, such as the created event and the input
    // count.
    TestBox::HandleInput(hit);
    std::string seen;
    if (KeyState.keyDown[0x1E]) seen += "A";
    if (KeyState.keyDown[0x48 ]) seen += "Up";
    if (KeyState.lastChar) seen += std::string("'") + static_cast<char>(KeyState.lastChar) + "'";
    // Passes without a key are recorded too, as empty strings, so the list has one entry per pass.
    passes.push_back(seen);
  }
  std::vector<std::string> passes;
};

TEST(TaskRun, AKeyPressedAndReleasedWithinOneFrameIsSeenHeldByOnePass) {
  GuiRun run;
  std::vector<std::string> passes;
  run.build = [](Task* t) { new KeyWatcher(t, "keys", 0, 0, 10, 10); };
  // Copied every frame because the widget belongs to the tree and is not to be read after the run.
  // The cast holds as the watcher is the only child.
  run.onFrame = [&](Task* t, int) { passes = static_cast<KeyWatcher*>(t->children[0])->passes; };
  // Both keys' make and break bytes in one step, as a fast typist's between two frames.
  Timeline().Keys({0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8}).Wait(5);
  ASSERT_EQ(RunGui(run), 0);
  std::vector<std::string> held;
  for (const std::string& seen : passes)
    if (!seen.empty()) held.push_back(seen);
  // Each key appears in exactly one pass and the two never together: a break code in the same step
  // must not erase a press before the widgets have seen it.
  EXPECT_EQ(held, (std::vector<std::string>{"A'a'", "Up"}));
}

}  // namespace
