// The cascade of newly opened dialogs.
#include "editor/dialog_placement.h"

#include "widgets/widget.h"
#include "widgets/window.h"

namespace {

// Moves new dialogs by a step kept in lastStep, which the dialogs of all parents share.
// PlaceNewDialog must run before the new window is created, else HoldsWindow would count that
// window too.
int lastStep = 0;

bool HoldsWindow(Widget* parent) {
  for (Widget* child : parent->children)
    if (dynamic_cast<Window*>(child) != nullptr) return true;
  return false;
}

}  // namespace

int NextDialogStep(int last, bool dialogOpen, const DialogRect& own, int areaWidth, int areaHeight) {
  if (!dialogOpen) return 0;
  int step = last + 1, shift = step * kDialogStep;
  // With right 715 in an area 800 wide, step 3 ends at 787 and fits; step 4 would end at 811, past
  // 799, so the cascade restarts at 0.
  if (own.right + shift > areaWidth - 1 || own.bottom + shift > areaHeight - 1) return 0;
  return step;
}

DialogRect PlaceNewDialog(Widget* parent, const DialogRect& own) {
  if (parent == nullptr) return own;
  int width = parent->clientRight - parent->clientLeft + 1, height = parent->clientBottom - parent->clientTop + 1;
  lastStep = NextDialogStep(lastStep, HoldsWindow(parent), own, width, height);
  int shift = lastStep * kDialogStep;
  return {own.left + shift, own.top + shift, own.right + shift, own.bottom + shift};
}

void BringDialogForward(Window* open) {
  if (open != nullptr) PostMessage(open, MsgBringToFront);
}
