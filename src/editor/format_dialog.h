// The Format dialog: the five template kinds (BegList, EndList, BegArea,
// CntArea, EndArea) by format name, one column each. Names are edited in the
// column's list; Edit opens the template editor on the text of the current
// line. Edits change the working copy; OK and Apply store it.
#pragma once

class Widget;
class Window;

// Opens the dialog on parent (the desktop area) unless it is open already;
// returns its window, null when it was open.
Window* OpenFormatDialog(Widget* parent);
bool FormatDialogOpen();
