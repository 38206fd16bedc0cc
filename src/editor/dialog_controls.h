// What the configuration dialogs share: their controls' colours, reading and
// setting a control through the dialog window (messages go to the child with
// the control's id), and telling the user what a dialog refused.
#pragma once
#include <cstdint>
#include <span>
#include <string>

class Widget;

uint32_t ControlWhite();  // lists and text fields
uint32_t ControlGrey();   // buttons, and the windows themselves (180, 180, 180)

// A push button of a dialog: its id, its rectangle in the dialog's client
// coordinates and its text.
struct DialogButton {
  int id, left, top, right, bottom;
  const char* text;
};
// The buttons on dialog, each notifying its id, in the control grey.
void AddButtons(Widget* dialog, std::span<const DialogButton> buttons);

// The events of a dialog whose controls report to it by id. EvCreated goes to
// created; for the dialog's own window, EvClosing forgets it as an open dialog
// and goes to closed, EvPaint to paint, EvInputTick to inputTick (when there is
// one) and a child's report 100 + id to notified. Returns 0.
struct DialogEvents {
  void (*created)(Widget* window);
  void (*closed)();
  void (*paint)();
  void (*inputTick)();  // null: the dialog has nothing to take in at a tick
  void (*notified)(int id);
};
int RouteDialogEvent(Widget* widget, int event, const Widget* window, const DialogEvents& events);

// List control id of dialog: its current item (-1 for none, or one past the
// items), its item count, item index as text ("" for none).
int ListCurrent(Widget* dialog, int id);
int ListCount(Widget* dialog, int id);
std::string ListItem(Widget* dialog, int id, int index);
// Whether the list's current item is one of its items.
bool ListHasCurrent(Widget* dialog, int id);
// The text of Edit control id.
std::string FieldText(Widget* dialog, int id);

// A refusal the user must hear of: one log line and a notice on the Task.
void TellUser(Widget* dialog, const std::string& text);
// The notice of an Apply that did not save cleanly (Apply logged it already).
void ShowApplyNotice(Widget* dialog, const std::string& notice);
