// The Comment dialog.
#include "editor/comment_dialog.h"

#include <string>

#include "config/text_limits.h"
#include "editor/apply_config.h"
#include "editor/dialog_controls.h"
#include "editor/dialog_placement.h"
#include "editor/open_dialogs.h"
#include "editor/template_editor.h"
#include "editor/working_lines.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// The controls' ids.
constexpr int Rules = 1;
constexpr int CutTexts = 2;
constexpr int InsertRule = 3;
constexpr int DeleteRule = 4;
constexpr int EditFormat = 5;
constexpr int InsertCut = 6;
constexpr int DeleteCut = 7;
constexpr int OkButton = 8;
constexpr int ApplyButton = 9;
constexpr int CancelButton = 10;

// The sources a rule can name, offered on the rule's row; an extension such
// as ".PDF" is typed.
const char* const kSourceKinds[] = {"ARCH", "RFRT", ".MP3", ".TXT", "ELSE", "FILES.BBS", "DESCRIPT.ION"};

// Item i of each on-screen list stands for line i of the matching working copy, so an insertion or
// deletion must be made in both at the same index. The lists show only the first word of a line; a
// rule's format lives in its second word alone.
struct CommentDialog {
  Window* window = nullptr;  // while open
  WorkingLines rules;        // source kind, format
  WorkingLines cutTexts;
};

CommentDialog dialog;

// The argument goes unused because the working copies are read straight from the file-level
// dialog.
void StoreLists(const void*) {
  StoreConfigLines(&ConfigRecord::comments, dialog.rules);
  StoreConfigLines(&ConfigRecord::cutComms, dialog.cutTexts);
}

// False only for a refused change, which lets OK leave the window open with the edits still in the
// working copies.
bool Apply() {
  std::string notice;
  int result = ApplyConfigChange(StoreLists, &dialog, notice);
  ShowApplyNotice(dialog.window, notice);
  return result != kApplyRefused;
}

// Needs the working copies loaded beforehand, since the rows are filled from them in index order.
void CreateControls() {
  Window* w = dialog.window;
  uint32_t white = ControlWhite();
  new List(w, nullptr, 6, 22, 135, 151, kListEditable | kListDropDown | kListNotify, Rules, white,
           kShortTextLimit);
  new List(w, nullptr, 148, 22, 235, 151, kListEditable | kListNotify, CutTexts, white, kShortTextLimit);
  const DialogButton buttons[] = {
      {InsertRule, 6, 161, 35, 176, "Ins"},     {DeleteRule, 40, 161, 93, 176, "Delete"},
      {EditFormat, 98, 161, 135, 176, "Edit"},  {InsertCut, 148, 161, 177, 176, "Ins"},
      {DeleteCut, 182, 161, 235, 176, "Delete"}, {OkButton, 19, 196, 55, 211, "OK"},
      {ApplyButton, 74, 196, 134, 211, "Apply"}, {CancelButton, 153, 196, 221, 211, "Cancel"},
  };
  AddButtons(w, buttons);
  for (const char* kind : kSourceKinds) w->HandleMessage(MsgListAddChoice, Rules, kind);
  for (int i = 0; i < static_cast<int>(dialog.rules.size()); i++)
    w->HandleMessage(MsgListInsert, Rules, dialog.rules[i].words[0].c_str(), i);
  for (int i = 0; i < static_cast<int>(dialog.cutTexts.size()); i++)
    w->HandleMessage(MsgListInsert, CutTexts, dialog.cutTexts[i].words[0].c_str(), i);
}

void Paint() {
  DrawLabel(6, 5, 135, 20, "Comment");
  DrawLabel(148, 5, 235, 20, "Cutcomm");
  // The upright groove runs between the two lists (right edge 135, left edge 148), the level one
  // between the button rows (bottom 176, top 196). Moving controls means moving these too.
  DrawGrooveV(141, 5, 172);
  DrawGrooveH(6, 186, 230);
}

// The first word of the line at the list's current item becomes that item's text.
void ItemChanged(WorkingLines& lines, int list) {
  int current = ListCurrent(dialog.window, list);
  if (HasLine(lines, current)) lines[current].words[0] = ListItem(dialog.window, list, current);
}

// A new line goes in at the list's current item, or at the end when none is current.
void InsertLine(WorkingLines& lines, int list, std::vector<std::string> words, const char* what) {
  int at = ListCurrent(dialog.window, list);
  // With three lines and no current item, at goes from -1 to 3, which appends. An index equal to
  // the size is therefore valid here, though no line exists there yet.
  if (at < 0 || at > static_cast<int>(lines.size())) at = static_cast<int>(lines.size());
  // The working copy changes first; when it refuses the line, the on-screen list has not been
  // touched and the two still match.
  if (InsertWorkingLine(lines, at, NewWorkingLine(std::move(words))) == -1) {
    TellUser(dialog.window, std::string("Comment: no ") + what + " is added; a list holds 100 entries at most");
    return;
  }
  // The text shown must equal the first word the callers in CommentEvent pass, or the row and its
  // line would differ until the next edit.
  dialog.window->HandleMessage(MsgListInsert, list, "NONE", at);
  // Makes the new row current, so that Edit or Delete pressed next acts on it.
  dialog.window->HandleMessage(MsgListSetCurrent, list, nullptr, at);
}

void DeleteLine(WorkingLines& lines, int list) {
  int current = ListCurrent(dialog.window, list);
  // A refused deletion, as with no current item, returns before the on-screen list loses a row.
  if (DeleteWorkingLine(lines, current) == -1) return;
  dialog.window->HandleMessage(MsgListDelete, list, nullptr, current);
}

// The format of the current rule in the template editor; the text comes back
// into the rule it was taken from. Nothing to edit without a current rule.
void EditCurrentFormat() {
  int editIndex = ListCurrent(dialog.window, Rules);
  if (!HasLine(dialog.rules, editIndex)) return;
  Window* window = dialog.window;
  OpenTemplateEditor(window->task, TemplateKind::Comment, dialog.rules[editIndex].words[1],
                     [window, editIndex](const std::string& text) {
                       // Text that arrives once the dialog has closed is dropped, because
                       // EvClosing has set dialog.window to null.
                       if (dialog.window != window || !HasLine(dialog.rules, editIndex)) return;
                       dialog.rules[editIndex].words[1] = text;
                     });
}

int CommentEvent(Widget* widget, int event) {
  // dialog.window is assigned only after the Window constructor returns, so EvCreated has to
  // arrive later than that; an event delivered during construction would be ignored here.
  if (widget != dialog.window) return 0;
  switch (event) {
    case EvCreated:
      RegisterOpenDialog(dialog.window);
      // Both copies are taken before CreateControls, which fills the lists from them.
      dialog.rules = CopyConfigLines(&ConfigRecord::comments);
      dialog.cutTexts = CopyConfigLines(&ConfigRecord::cutComms);
      CreateControls();
      break;
    case EvClosing:
      ForgetOpenDialog(dialog.window);
      // Edits not applied by now are lost, which is all that Cancel relies on.
      dialog.rules.clear();
      dialog.cutTexts.clear();
      dialog.window = nullptr;
      break;
    case EvPaint: Paint(); break;
    // A control reports as EvNotify plus its id, so a changed rule row arrives as EvNotify + 1;
    // ids must stay distinct for these cases to be.
    case EvNotify + Rules: ItemChanged(dialog.rules, Rules); break;
    case EvNotify + CutTexts: ItemChanged(dialog.cutTexts, CutTexts); break;
    // The empty second word is required: EditCurrentFormat reads and writes words[1] without
    // checking that it exists.
    case EvNotify + InsertRule: InsertLine(dialog.rules, Rules, {"NONE", ""}, "rule"); break;
    case EvNotify + DeleteRule: DeleteLine(dialog.rules, Rules); break;
    case EvNotify + EditFormat: EditCurrentFormat(); break;
    case EvNotify + InsertCut: InsertLine(dialog.cutTexts, CutTexts, {"NONE"}, "cut text"); break;
    case EvNotify + DeleteCut: DeleteLine(dialog.cutTexts, CutTexts); break;
    case EvNotify + OkButton:
      if (Apply()) PostMessage(dialog.window, MsgClose);
      break;
    case EvNotify + ApplyButton: Apply(); break;
    case EvNotify + CancelButton: PostMessage(dialog.window, MsgClose); break;
    default: break;
  }
  return 0;
}

}  // namespace

bool CommentDialogOpen() { return dialog.window != nullptr; }

Window* OpenCommentDialog(Widget* parent) {
  // There is one shared state, so a second window would overwrite the first one's pointer and
  // working copies; the open one is brought forward instead.
  if (dialog.window != nullptr) {
    BringDialogForward(dialog.window);
    return nullptr;
  }
  DialogRect place = PlaceNewDialog(parent, {200, 200, 449, 441});
  dialog.window = new Window(parent, CommentEvent, place.left, place.top, place.right, place.bottom, "Comment",
                             kStyleFixedSize, static_cast<int32_t>(ControlGrey()));
  return dialog.window;
}
