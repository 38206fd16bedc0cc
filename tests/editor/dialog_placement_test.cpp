#include "editor/dialog_placement.h"

#include <gtest/gtest.h>

namespace {

// The desktop area is 800 x 584 (kDialogStep 24 pixels a step); FileList's own place is (100, 100)-(715, 492).
TEST(DialogPlacement, EachStepWhileTheDialogStaysOnTheDesktop) {
  struct Case {
    int lastStep;
    bool open;
    DialogRect own;
    int step;
  } cases[] = {
      {0, false, {200, 200, 651, 465}, 0},  // nothing open: its own place
      {5, false, {200, 200, 651, 465}, 0},
      {0, true, {200, 200, 651, 465}, 1},
      {1, true, {200, 200, 480, 440}, 2},
      {5, true, {200, 200, 651, 465}, 0},   // 651 + 144 fits, 465 + 144 = 609 does not
      {1, true, {100, 100, 715, 492}, 2},   // 715 + 48, 492 + 48 fit
      {3, true, {100, 100, 715, 492}, 0},   // 715 + 96 = 811 runs off the right
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextDialogStep(c.lastStep, c.open, c.own, 800, 584), c.step)
        << c.lastStep << " " << c.open << " " << c.own.right;
  // Exactly at the edge still fits; a pixel beyond does not.
  EXPECT_EQ(NextDialogStep(0, true, {0, 0, 799 - kDialogStep, 583 - kDialogStep}, 800, 584), 1);
  EXPECT_EQ(NextDialogStep(0, true, {0, 0, 800 - kDialogStep, 583 - kDialogStep}, 800, 584), 0);
}

}  // namespace
