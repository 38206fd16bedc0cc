// The keyboard of a dialog window: its controls in reading order (top to bottom,
// left to right) with Tab and Shift+Tab moving the focus among them, Enter
// pressing the default button (labelled "OK") wherever the focus is, Esc the
// one labelled "Cancel" (in a window without one, OK: a notice). Space presses
// a focused button (the button's own key).
// The window acts on what its controls left: they are served before it.
#pragma once
#include <vector>

class Widget;

// The controls of window that take the focus, in reading order.
std::vector<Widget*> FocusOrder(Widget* window);
// Moves the focus step places (1 Tab, -1 Shift+Tab) from the focused control,
// wrapping; from none, Tab goes to the first, Shift+Tab to the last.
void MoveFocus(Widget* window, int step);
// Tab, Enter and Esc for the window, when it is on the active chain.
void HandleDialogKeys(Widget* window);
