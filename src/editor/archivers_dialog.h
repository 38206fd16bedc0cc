// The Packers and Unpackers dialogs: one dialog on two lists, the Pack and the
// Unpack lines. Each entry shows its name in the left list, its arguments in
// the right one (with "%ARCHIVE" and "%FILE" as ready choices), its volume
// pattern and program in two fields. Edits change the dialog's working copy;
// OK and Apply store it, Cancel drops it.
#pragma once

class Widget;
class Window;

enum class ArchiverList { Packers, Unpackers };

// Opens the dialog on parent (the desktop area) unless it is open already;
// returns its window, null when it was open.
Window* OpenArchiversDialog(Widget* parent, ArchiverList which);
bool ArchiversDialogOpen(ArchiverList which);
