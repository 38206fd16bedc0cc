// Controls of the configuration dialogs, addressed by id through their window.
#include "editor/dialog_controls.h"

#include <vector>

#include "editor/notice_window.h"
#include "editor/open_dialogs.h"
#include "graphics/video.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/list.h"

// Gives the configuration dialogs one way to their controls: messages go to the dialog window with
// the control's id, so a dialog need not keep control pointers. Events come back through
// RouteDialogEvent, which sorts them by kind into the dialog's DialogEvents functions. No state is
// kept here.
uint32_t ControlWhite() { return PackColor(255, 255, 255); }
uint32_t ControlGrey() { return PackColor(180, 180, 180); }

void AddButtons(Widget* dialog, std::span<const DialogButton> buttons) {
  for (const DialogButton& b : buttons)
    new Button(dialog, nullptr, b.left, b.top, b.right, b.bottom, b.text, kButtonNotify, b.id, ControlGrey());
}

int RouteDialogEvent(Widget* widget, int event, const Widget* window, const DialogEvents& events) {
  // Tested before the window comparison: a dialog may set its window pointer as late as in
  // created, so window can still be null at this event.
  if (event == EvCreated) {
    events.created(widget);
  } else if (widget != window) {
    return 0;
  } else if (event == EvClosing) {
    ForgetOpenDialog(widget);
    events.closed();
  } else if (event == EvPaint) {
    events.paint();
  } else if (event == EvInputTick) {
    if (events.inputTick != nullptr) events.inputTick();
  } else if (event > EvNotify && event < EvDoubleClick) {
    // Both bounds are exclusive: control 1 reports EvNotify + 1 and arrives as id 1.
    events.notified(event - EvNotify);
  }
  return 0;
}

int ListCurrent(Widget* dialog, int id) { return dialog->HandleMessage(MsgListCurrent, id); }
int ListCount(Widget* dialog, int id) { return dialog->HandleMessage(MsgListCount, id); }

bool ListHasCurrent(Widget* dialog, int id) {
  int current = ListCurrent(dialog, id);
  // A current equal to the count is the place after the last item: with 3 items, 2 passes and 3
  // does not.
  return current >= 0 && current < ListCount(dialog, id);
}

std::string ListItem(Widget* dialog, int id, int index) {
  int length = dialog->HandleMessage(MsgListLength, id, nullptr, index);
  if (length < 0) return "";
  // One char more than the length, for the terminating zero.
  std::vector<char> text(length + 1);
  if (dialog->HandleMessage(MsgListCopy, id, text.data(), index) == -1) return "";
  return std::string(text.data(), length);
}

std::string FieldText(Widget* dialog, int id) {
  int length = dialog->HandleMessage(MsgEditLength, id);
  if (length < 0) return "";
  std::vector<char> text(length + 1);
  dialog->HandleMessage(MsgEditGetText, id, text.data());
  return std::string(text.data(), length);
}

void TellUser(Widget* dialog, const std::string& text) { LogAndOpenNotice(dialog->task, text.c_str()); }

void ShowApplyNotice(Widget* dialog, const std::string& notice) {
  if (!notice.empty()) OpenNotice(dialog->task, notice.c_str());
}
