// Golden images of drawn scenes (support/golden_image.h).
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/video.h"
#include "graphics_fixture.h"
#include "platform/display.h"
#include "support/golden_image.h"
#include "support/run_program.h"

namespace {

// TearDown drops the font before the base fixture shuts down, so the glyphs one scene loaded never
// reach the next test.
class SceneTest : public HeadlessGraphics {
 protected:
  void TearDown() override {
    ReleaseFont();
    HeadlessGraphics::TearDown();
  }
  // A failed ASSERT leaves only this helper: the test is marked as failed, but its body still goes
  // on to draw.
  void LoadShippedFont() {
    const std::string path = std::string(KESTRAN_DATA_DIR) + "/kestran2.fnt";
    ASSERT_EQ(LoadFont(path.c_str()), 0);
  }
};

TEST_F(SceneTest, EditorScene) {
  Open(kModeEditor);
  LoadShippedFont();
  FillRect(0, 0, 319, 239, PackColor(180, 180, 180));
  FillRect(8, 8, 250, 120, PackColor(0, 0, 128));
  DrawRect(8, 8, 250, 120, PackColor(255, 255, 255));
  FillRect(9, 9, 249, 26, PackColor(0, 128, 128));
  DrawText(14, 10, "KESTRAN 2 - \x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!", PackColor(255, 255, 0),
           0, 1, 1);
  DrawText(14, 34, "\xC9\xCD\xCD\xCD\xBB \xB0\xB1\xB2\xDB \xF0\xF1 \x01\x02\x10\x11",
           PackColor(255, 255, 255), 0, 1, 1);
  DrawText(14, 60, "Scale 2x3", PackColor(255, 128, 0), 1, 2, 3);
  // Twelve lines fan out from (200, 170). For i = 0 the end is (150, 145), for i = 11 it is (300,
  // 205); i = 1, 5 and 9 give vertical lines.
  for (int i = 0; i < 12; ++i)
    DrawLine(200, 170, 200 + 50 * (i % 4 - 1), 170 + 30 * (i / 4 - 1) + 5,
             PackColor(20 * i, 255 - 20 * i, 128));
  // A clipped view: the text and the line stop at the widget's edge.
  VideoState.viewLeft = 20;
  VideoState.viewTop = 150;
  // The clip begins at the view's origin and includes both ends, so the widget is 120 by 80
  // pixels.
  SetClip(20, 150, 139, 229);
  FillRect(0, 0, 300, 300, PackColor(0, 64, 0));
  DrawText(4, 4, "clipped at the widget edge", PackColor(255, 255, 255), 0, 1, 1);
  // Both ends lie outside the widget, so the line has to be cut on entry and on exit.
  DrawLine(-20, -20, 200, 80, PackColor(255, 0, 0));
  PresentFrame();
  ExpectMatchesGolden("graphics/data/editor_scene.png", ShownArea(0, 0, 320, 240));
}

TEST_F(SceneTest, ConsoleModeColours) {
  Open(kModeConsole);
  LoadShippedFont();
  // Sixteen swatches of 40 pixels fill the 640 columns exactly; the last spans 600 to 639.
  for (int i = 0; i < 16; ++i) {
    FillRect(40 * i, 0, 40 * i + 39, 39, TextColorTable[i]);
    DrawText(40 * i + 4, 60, "Aa", TextColorTable[i], 1, 1, 1);
  }
  DrawText(8, 100, "Visual VESA: 640 x 400, 256 colours", TextColorTable[15], 1, 1, 1);
  PresentFrame();
  ExpectMatchesGolden("graphics/data/console_colours.png", ShownArea(0, 0, 640, 120));
}

}  // namespace
