// The Main dialog: the nine file and directory settings, Visual and the Param
// words, edited in a working copy and stored by OK or Apply.
#pragma once

class Widget;
class Window;

// Opens the dialog on desktop, unless one is open already (then null).
Window* OpenMainDialog(Widget* desktop);
// True while a Main dialog is open.
bool MainDialogOpen();
