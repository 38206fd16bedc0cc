// The Comment dialog: the rules that say where a new file's description comes
// from (a source kind and the format of the description each), and the texts
// at which an extracted description is cut. A rule's format is written in the
// template editor. Edits change the working copy; OK and Apply store it.
#pragma once

class Widget;
class Window;

// Opens the dialog on parent (the desktop area) unless it is open already;
// returns its window, null when it was open.
Window* OpenCommentDialog(Widget* parent);
bool CommentDialogOpen();
