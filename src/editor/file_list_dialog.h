// The FileList dialog: which lists are made from which areas, and where the
// areas are. Three panes edit the FileList lines (archiver, list file, final
// file, area selector, format), the Tosser lines with the names they give to
// their areas, and the Area lines with their names. Edits change the working
// copy; OK and Apply store it, and the reload imports the tossers' areas anew.
#pragma once

class Widget;
class Window;

// Opens the dialog on parent (the desktop area) unless it is open already;
// returns its window, null when it was open.
Window* OpenFileListDialog(Widget* parent);
bool FileListDialogOpen();
