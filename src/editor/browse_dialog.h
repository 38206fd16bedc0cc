// The file-browse dialog: directories on the left, the files of the selected
// one on the right, a Name field, OK and Cancel. It picks a path for a field of
// the dialog that opened it, which finds the path in browseResult once the
// browse dialog has closed.
#pragma once
#include <string>

class Widget;
class Window;

// The chosen full path after OK; empty after Cancel, and while the dialog is
// open. The opener takes it and empties it.
extern std::string browseResult;

// Opens the dialog as a modal window on the Task, starting in the start
// directory. browseResult is emptied.
Window* OpenBrowseDialog(Widget* task);
// Whether the browse dialog is open. An opener takes browseResult only once it
// has closed, and only when it opened it, so that a path browsed for one dialog
// never lands in another.
bool BrowseDialogOpen();
