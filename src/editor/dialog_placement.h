// Where a newly opened dialog goes. Each dialog has its own place; while other
// dialogs are open on the same desktop, a new one goes a step right and down
// from the last one opened, so that no two lie exactly on each other, as long
// as it stays whole on the desktop (else it goes back to its own place).
#pragma once

class Widget;
class Window;

constexpr int kDialogStep = 24;  // pixels right and down per step

struct DialogRect {
  int left, top, right, bottom;
};

// The step of a new dialog: 0 when no dialog is open, else one more than the
// last one's, or 0 again when the rectangle moved that far would leave the
// area (0, 0)-(areaWidth - 1, areaHeight - 1).
int NextDialogStep(int lastStep, bool dialogOpen, const DialogRect& own, int areaWidth, int areaHeight);

// The rectangle a dialog of its own place own gets on parent now; remembers the
// step for the next one.
DialogRect PlaceNewDialog(Widget* parent, const DialogRect& own);

// An open dialog asked for again comes to the front instead of opening twice.
void BringDialogForward(Window* open);
