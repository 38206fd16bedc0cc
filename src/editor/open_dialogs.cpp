// The registry of open configuration dialogs.
#include "editor/open_dialogs.h"

#include <algorithm>
#include <vector>

#include "widgets/widget.h"

namespace {
// Keeps pointers to the dialogs now open, each at most once, without owning them. Closing only
// posts messages: a dialog leaves the list when ForgetOpenDialog is called for it.
std::vector<Widget*> openDialogs;
}

void RegisterOpenDialog(Widget* dialog) {
  if (std::find(openDialogs.begin(), openDialogs.end(), dialog) == openDialogs.end()) openDialogs.push_back(dialog);
}

void ForgetOpenDialog(Widget* dialog) {
  openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), dialog), openDialogs.end());
}

int OpenDialogCount() { return static_cast<int>(openDialogs.size()); }

int CloseOpenDialogs() {
  for (Widget* dialog : openDialogs) PostMessage(dialog, MsgClose);
  return static_cast<int>(openDialogs.size());
}
