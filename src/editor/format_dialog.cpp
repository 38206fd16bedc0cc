// The Format dialog's window, controls and events.
#include "editor/format_dialog.h"

#include <string>

#include "config/text_limits.h"
#include "editor/apply_config.h"
#include "editor/dialog_controls.h"
#include "editor/dialog_placement.h"
#include "editor/format_lines.h"
#include "editor/open_dialogs.h"
#include "editor/template_editor.h"
#include "widgets/button.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// Control ids: list 1 + j, Insert 6 + 3j, Delete 7 + 3j, Edit 8 + 3j.
constexpr int kFirstInsertId = 6;
// The fifteen column buttons take ids 6 to 20, so 21 is the first free one. A sixth column would
// run into these ids, and its list would take id 6 from the first Insert button.
enum { IdOk = 21, IdApply, IdCancel };

const char* const kColumnLabels[kFormatColumns] = {"Beglist", "Endlist", "Begarea", "Cntarea", "Endarea"};

// The columns start at 6, 85, 164, 243 and 322. Each is 66 wide, which leaves a gap of 13 for the
// groove that Paint draws at x + 72.
int ColumnLeft(int column) { return 6 + 79 * column; }

struct FormatDialog {
  Window* window = nullptr;
  FormatLines lines;
};
// There is one dialog at a time, and this is its whole state. A null window means that it is
// closed.
FormatDialog dialog;

// The list control and the working copy must both have the line before its index is used;
// otherwise the result is -1, as in an empty column.
int CurrentLine(int column) {
  int at = ListCurrent(dialog.window, 1 + column);
  return at < ListCount(dialog.window, 1 + column) && HasLine(dialog.lines.columns[column], at) ? at : -1;
}

// Rebuilds the list control from the working copy, so that both hold the same lines at the same
// indices after an insert or delete.
void FillColumn(int column, int current) {
  const WorkingLines& lines = dialog.lines.columns[column];
  int id = 1 + column;
  dialog.window->HandleMessage(MsgListClear, id);
  for (size_t i = 0; i < lines.size(); i++)
    dialog.window->HandleMessage(MsgListInsert, id, lines[i].words[0].c_str(), static_cast<int>(i));
  // Deleting the last of three lines passes current = 2 with two lines left, so the selection
  // moves to 1. An empty column gives -1, which is sent as 0.
  if (current >= static_cast<int>(lines.size())) current = static_cast<int>(lines.size()) - 1;
  dialog.window->HandleMessage(MsgListSetCurrent, id, nullptr, current < 0 ? 0 : current);
  dialog.window->HandleMessage(MsgRedraw, id);
}

// The list control edits the name itself; this copies the result into word 0 of the same line, and
// the template text in word 1 stays.
void NameChanged(int column) {
  int at = CurrentLine(column);
  if (at >= 0) dialog.lines.columns[column][at].words[0] = ListItem(dialog.window, 1 + column, at);
}

void InsertLine(int column) {
  int at = ListCurrent(dialog.window, 1 + column);
  if (at < 0) at = 0;
  if (InsertFormatLine(dialog.lines, column, at) != 0) {
    TellUser(dialog.window, std::string("The configuration holds 100 ") + FormatColumnKey(column) +
                                " lines, no more.");
    return;
  }
  FillColumn(column, at);
}

void DeleteLine(int column) {
  int at = CurrentLine(column);
  // Without a current line, at is -1; the delete then fails and the column is left as it is.
  if (DeleteFormatLine(dialog.lines, column, at) != 0) return;
  FillColumn(column, at);
}

void EditLine(int column);

void Store(bool close) {
  std::string notice;
  int result = ApplyConfigChange(StoreFormatLines, &dialog.lines, notice);
  ShowApplyNotice(dialog.window, notice);
  // After a refusal the dialog stays open even for OK, so the edits in the working copy are not
  // lost.
  if (result == kApplyRefused) return;
  if (close) PostMessage(dialog.window, MsgClose);
}

void CreateControls(Widget* w) {
  uint32_t white = ControlWhite(), grey = ControlGrey();
  for (int j = 0; j < kFormatColumns; j++) {
    int x = ColumnLeft(j);
    new List(w, nullptr, x, 22, x + 66, 151, kListEditable | kListNotify, 1 + j, white, kShortTextLimit);
    const char* texts[3] = {"Insert", "Delete", "Edit"};
    // For column 2 the list has id 3 and the buttons have ids 12, 13 and 14, the numbers Notified
    // takes apart again.
    for (int b = 0; b < 3; b++)
      new Button(w, nullptr, x, 161 + 20 * b, x + 66, 176 + 20 * b, texts[b], kButtonNotify,
                 kFirstInsertId + 3 * j + b, grey);
  }
  new Button(w, nullptr, 57, 236, 93, 251, "OK", kButtonNotify, IdOk, grey);
  new Button(w, nullptr, 150, 236, 210, 251, "Apply", kButtonNotify, IdApply, grey);
  new Button(w, nullptr, 267, 236, 335, 251, "Cancel", kButtonNotify, IdCancel, grey);
}

void Paint() {
  for (int j = 0; j < kFormatColumns; j++) {
    int x = ColumnLeft(j);
    DrawLabel(x, 5, x + 66, 20, kColumnLabels[j]);
    DrawGrooveV(x + 72, 5, 212);
  }
  DrawGrooveH(6, 226, 383);
}

void Created(Widget* w) {
  // Starting from a fresh state also clears window, so it is set again before FillColumn sends
  // messages through it. The controls have to exist by then too.
  dialog = FormatDialog();
  dialog.window = static_cast<Window*>(w);
  dialog.lines = CopyFormatLines();
  RegisterOpenDialog(w);
  CreateControls(w);
  for (int j = 0; j < kFormatColumns; j++) FillColumn(j, 0);
}

void Notified(int id) {
  if (id >= 1 && id <= kFormatColumns) return NameChanged(id - 1);
  if (id >= kFirstInsertId && id < kFirstInsertId + 3 * kFormatColumns) {
    // Id 13 gives 13 - 6 = 7, so column 7 / 3 = 2 and button 7 % 3 = 1, Delete.
    int column = (id - kFirstInsertId) / 3;
    switch ((id - kFirstInsertId) % 3) {
      case 0: return InsertLine(column);
      case 1: return DeleteLine(column);
      default: return EditLine(column);
    }
  }
  if (id == IdOk) return Store(true);
  if (id == IdApply) return Store(false);
  if (id == IdCancel) PostMessage(dialog.window, MsgClose);
}

int FormatEvent(Widget* w, int event) {
  // The second handler resets the state, which drops the working copy and makes FormatDialogOpen
  // false, so the dialog can be opened again.
  static const DialogEvents kEvents = {Created, [] { dialog = FormatDialog(); }, Paint, nullptr,
                                       Notified};
  return RouteDialogEvent(w, event, dialog.window, kEvents);
}

// Indexed by column like kColumnLabels and the table in format_lines.cpp; all three must keep the
// same order, or Edit would open a text as the wrong kind.
const TemplateKind kColumnKinds[kFormatColumns] = {TemplateKind::BegList, TemplateKind::EndList,
                                                   TemplateKind::BegArea, TemplateKind::CntArea,
                                                   TemplateKind::EndArea};

// The template editor on the text of the column's current line; OK and Apply
// there store into that line of the working copy. Edit on a column without a
// line does nothing.
void EditLine(int column) {
  int at = CurrentLine(column);
  if (at < 0) return;
  Window* window = dialog.window;
  OpenTemplateEditor(window->task, kColumnKinds[column], dialog.lines.columns[column][at].words[1],
                     [window, column, at](const std::string& text) {
                       // The editor is modal, so the line is still there; the
                       // check keeps a late call harmless.
                       if (dialog.window != window || !HasLine(dialog.lines.columns[column], at)) return;
                       dialog.lines.columns[column][at].words[1] = text;
                     });
}

}  // namespace

Window* OpenFormatDialog(Widget* parent) {
  if (FormatDialogOpen()) {
    BringDialogForward(dialog.window);
    return nullptr;
  }
  DialogRect place = PlaceNewDialog(parent, {200, 200, 602, 481});
  Window* window = new Window(parent, FormatEvent, place.left, place.top, place.right, place.bottom, "Format",
                              kStyleFixedSize, static_cast<int32_t>(ControlGrey()));
  // Set here as well as in Created, so that a second call finds the dialog open even if the
  // created event has not come yet.
  dialog.window = window;
  return window;
}

bool FormatDialogOpen() { return dialog.window != nullptr; }
