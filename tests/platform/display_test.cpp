#include "platform/display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display_backend.h"
#include "support/run_program.h"
#include "support/x_server.h"

namespace {

TEST(DisplayTest, UsbUsagesBecomeSet1Codes) {
  struct Case {
    int usage, code;
  };
  const Case cases[] = {
      {4, 0x1E},            {29, 0x2C},           {30, 0x02},  {39, 0x0B},  // a z 1 0
      {41, 0x01},           {40, 0x1C},           {44, 0x39},  {57, 0x3A},  // Esc Enter Space Caps
      {225, 0x2A},          {229, 0x36},          {224, 0x1D}, {226, 0x38},  // shifts, LCtrl, LAlt
      {228, 0x100 | 0x1D},  {230, 0x100 | 0x38},                            // RCtrl, RAlt
      {82, 0x100 | 0x48},   {81, 0x100 | 0x50},   {74, 0x100 | 0x47},       // Up Down Home
      {76, 0x100 | 0x53},   {88, 0x100 | 0x1C},   {96, 0x48},               // Del, kp Enter, kp 8
      {58, 0x3B},           {68, 0x57},           {69, 0x58},  {100, 0x56},  // F1 F11 F12 102nd
      {0, 0},               {72, 0},              {1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Set1FromUsbUsage(c.usage), c.code) << c.usage;
}

TEST(DisplayTest, HeadlessKeepsFramesAndScriptedInput) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  ASSERT_EQ(DisplayOpen(4, 2), 0);
  EXPECT_TRUE(DisplayIsHeadless());
  const uint16_t pixels[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0, 0, 0x8410};
  DisplayShowFrame(reinterpret_cast<const uint8_t*>(pixels), 4, 2, 8, 16, nullptr);
  int width = 0, height = 0;
  const uint32_t* frame = DisplayFramePixels(&width, &height);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(frame[0], 0xFF0000u);
  EXPECT_EQ(frame[1], 0x00FF00u);
  EXPECT_EQ(frame[2], 0x0000FFu);
  EXPECT_EQ(frame[7], 0x848284u);

  EXPECT_EQ(DisplayReadScanCode(), -1);
  DisplayScriptScanCode(0x1E);
  DisplayScriptScanCode(0x9E);
  EXPECT_EQ(DisplayWait(1000), 1) << "pending input ends the wait at once";
  EXPECT_EQ(DisplayReadScanCode(), 0x1E);
  EXPECT_EQ(DisplayReadScanCode(), 0x9E);
  EXPECT_EQ(DisplayReadScanCode(), -1);
  EXPECT_EQ(DisplayWait(1), 0);

  DisplaySetMouseRange(0, 0, 3, 1);
  DisplayScriptMouse(10, -5, 3);
  int x = 0, y = 0, buttons = 0;
  DisplayMouse(&x, &y, &buttons);
  EXPECT_EQ(x, 3) << "confined to the range";
  EXPECT_EQ(y, 0);
  EXPECT_EQ(buttons, 3);
  DisplayClose();
  EXPECT_FALSE(DisplayIsOpen());
}

// Clicks faster than the frames: with pacing each frame takes one button
// transition, with the moves that came before it; without pacing the state is
// the latest at once.
TEST(DisplayTest, PacingHandsOutOneButtonTransitionPerFrame) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  ASSERT_EQ(DisplayOpen(800, 600), 0);
  DisplaySetInputPacing(true);
  DisplayPointerMoved(10, 10);  // nothing waits: a move applies at once
  DisplayMouseButtonEvent(20, 20, 1);
  DisplayMouseButtonEvent(20, 20, 0);
  DisplayPointerMoved(30, 30);
  DisplayPointerMoved(40, 40);
  DisplayMouseButtonEvent(40, 40, 1);
  struct Seen {
    int x, y, buttons;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 5; ++frame) {
    Seen s{};
    DisplayMouse(&s.x, &s.y, &s.buttons);
    seen.push_back(s);
    DisplayAdvanceFrame();
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{10, 10, 0}, {20, 20, 1}, {20, 20, 0}, {40, 40, 1}, {40, 40, 1}}));
  EXPECT_FALSE(DisplayInputWaiting());
  DisplayMouseButtonEvent(50, 50, 0);
  DisplayFocusLost();  // nothing more to release: the button is already up
  DisplaySetInputPacing(false);
  Seen now{};
  DisplayMouse(&now.x, &now.y, &now.buttons);
  EXPECT_EQ(now, (Seen{50, 50, 0}));
  DisplayClose();
}

TEST(DisplayTest, FramesAreWrittenAsPng) {
  setenv("KESTRAN_DISPLAY", "headless", 1);
  ASSERT_EQ(DisplayOpen(3, 2), 0);
  const uint32_t pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0, 0x808080, 0xFFFFFF};
  DisplayShowFrame(reinterpret_cast<const uint8_t*>(pixels), 3, 2, 12, 32, nullptr);
  ScratchDir dir;
  ASSERT_EQ(DisplaySaveImage(dir.File("frame.png").c_str()), 0);
  std::string png = dir.Read("frame.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(static_cast<unsigned char>(png[19]), 3u) << "width";
  EXPECT_EQ(static_cast<unsigned char>(png[23]), 2u) << "height";
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  // The file opens in an independent decoder when one is on the machine.
  if (RunShell("command -v python3 >/dev/null 2>&1") == 0) {
    EXPECT_EQ(RunShell("python3 -c \"import zlib,sys; d=open(sys.argv[1],'rb').read(); "
                       "i=d.index(b'IDAT'); n=int.from_bytes(d[i-4:i],'big'); "
                       "r=zlib.decompress(d[i+4:i+4+n]); "
                       "sys.exit(0 if r==bytes([0,255,0,0,0,255,0,0,0,255,0,0,0,0,128,128,128,"
                       "255,255,255]) else 1)\" " + ShellQuote(dir.File("frame.png"))),
              0);
  }
  EXPECT_EQ(WritePngFile(dir.File("no/such/dir.png").c_str(), pixels, 3, 2), -1);
  DisplayClose();
}

// The SDL window, on the display the run has, or on a virtual X server when
// Xvfb is installed; skipped when neither is there.
class SdlDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KESTRAN_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != 0) return;
    if (!ToolPresent("Xvfb")) GTEST_SKIP() << "no display, no Xvfb";
    if (!server.Start("1024x768x24")) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", (":" + std::to_string(server.display)).c_str(), 1);
  }
  void TearDown() override {
    DisplayClose();
    if (server.display >= 0) unsetenv("DISPLAY");
  }
  XServer server;
};

// SDL's video drivers (dbus, X, GL libraries) keep allocations the leak checker
// would blame on this program, so the window is tried in a child that ends with _exit.
int ShowOneFrameInAWindow() {
  if (DisplayOpen(640, 400) != 0) return 1;
  if (DisplayIsHeadless()) return 2;
  static uint8_t pixels[640 * 400];
  uint8_t palette[1024] = {};
  palette[4 + 2] = 63;  // entry 1 is red
  pixels[0] = 1;
  DisplayShowFrame(pixels, 640, 400, 640, 8, palette);
  const uint32_t* frame = DisplayFramePixels(nullptr, nullptr);
  if (frame == nullptr || frame[0] != 0xFF0000u) return 3;
  DisplayWait(20);
  if (DisplayOpen(800, 600) != 0) return 4;  // an open window is resized
  DisplayClose();
  return 0;
}

TEST_F(SdlDisplayTest, WindowOpensAndShowsFrames) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(ShowOneFrameInAWindow()), ::testing::ExitedWithCode(0), "");
}

TEST(SdlDisplayFailureTest, NoDisplayIsReportedNotHung) {
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("KESTRAN_DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_EQ(DisplayOpen(640, 400), -1);
  EXPECT_NE(std::string(DisplayError()).find("DISPLAY"), std::string::npos);
  EXPECT_FALSE(DisplayIsOpen());
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
