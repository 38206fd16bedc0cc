// The FileList dialog's window, controls and events.
#include "editor/file_list_dialog.h"

#include <string>

#include "config/text_limits.h"
#include "editor/apply_config.h"
#include "editor/browse_dialog.h"
#include "editor/dialog_controls.h"
#include "editor/dialog_placement.h"
#include "editor/file_list_lines.h"
#include "editor/open_dialogs.h"
#include "widgets/edit.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// Control ids.
enum {
  // Lets the user edit FileList, Tosser and Area lines on a working copy, dialog.lines, taken when
  // the window is created. Reports of the controls reach Changed, which writes edits into the copy
  // or passes button ids on to Clicked; inserting, deleting and browsing change the copy first and
  // then refill the controls from it. OK and Apply hand the copy to ApplyConfigChange, while
  // Cancel closes without storing. All state sits in the one static dialog, so a single window can
  // be open at a time.
  IdFileLists = 1, IdTossers, IdTosserNames, IdAreas, IdAreaNames,
  // IdArchiver to IdFormat must stay consecutive and in the order of kFieldWords, because fields
  // are created, filled and read back by their offset from IdArchiver.
  IdArchiver, IdListFile, IdSelector, IdFormat, IdTosserType,
  IdFileListInsert, IdFileListDelete, IdFileListBrowse,
  IdTosserInsert, IdTosserDelete, IdTosserBrowse,
  IdTosserNameInsert, IdTosserNameDelete,
  IdAreaInsert, IdAreaDelete, IdAreaBrowse,
  IdAreaNameInsert, IdAreaNameDelete,
  IdOk, IdApply, IdCancel,
};

// The FileList line's words shown in fields 6 to 9.
const int kFieldWords[4] = {0, 1, 3, 4};

// A null window means the dialog is closed. Assigning a fresh FileListDialog resets everything at
// once, the working copy included.
struct FileListDialog {
  Window* window = nullptr;
  FileListLines lines;
  // The list whose Browse button was pressed last; TakeBrowsedPath reads it once the browse dialog
  // is gone.
  FileListKind browseFor = FileListKind::FileList;
  bool browsing = false;
  bool filling = false;  // the dialog sets its own controls: their reports are no edits
};
FileListDialog dialog;

int KindListId(FileListKind kind) {
  switch (kind) {
    case FileListKind::FileList:
      return IdFileLists;
    case FileListKind::Tosser:
      return IdTossers;
    case FileListKind::Area:
      break;
  }
  return IdAreas;
}

// Any kind but Tosser gives the Area names, so callers must not pass FileList, which has no names
// list.
int NamesListId(FileListKind kind) { return kind == FileListKind::Tosser ? IdTosserNames : IdAreaNames; }

// The current line of kind, -1 when its list has none.
int CurrentLine(FileListKind kind) {
  int id = KindListId(kind);
  int at = ListCurrent(dialog.window, id);
  // The list may stand one past its items, and the copy must hold the line as well, since callers
  // index the copy with the result.
  return at < ListCount(dialog.window, id) && HasLine(LinesOf(dialog.lines, kind), at) ? at : -1;
}

// Callers raise dialog.filling around this, so that the field's report is not taken for an edit.
void SetField(int id, const std::string& text) {
  dialog.window->HandleMessage(MsgEditSetText, id, text.c_str(), 0);
}

// Refills a list with one word (or all words from `from` on) of lines,
// selecting `current` when it names an item.
void FillList(int id, const std::vector<std::string>& items, int current) {
  dialog.window->HandleMessage(MsgListClear, id);
  for (size_t i = 0; i < items.size(); i++)
    dialog.window->HandleMessage(MsgListInsert, id, items[i].c_str(), static_cast<int>(i));
  // After the last of three lines is deleted, current is 2 with two items left, so item 1 gets
  // selected. An empty list ends at position 0.
  if (current >= static_cast<int>(items.size())) current = static_cast<int>(items.size()) - 1;
  dialog.window->HandleMessage(MsgListSetCurrent, id, nullptr, current < 0 ? 0 : current);
  dialog.window->HandleMessage(MsgRedraw, id);
}

// Fills the list control alone; the fields or names that depend on its current line are left to
// ShowKind.
void FillKindList(FileListKind kind, int current) {
  std::vector<std::string> items;
  for (const WorkingLine& line : LinesOf(dialog.lines, kind)) items.push_back(line.words[ShownWordOf(kind)]);
  FillList(KindListId(kind), items, current);
}

// Fields 6 to 9 from the current FileList line, empty without one.
void ShowFileListLine() {
  int at = CurrentLine(FileListKind::FileList);
  // Changed ignores reports while this is set; otherwise they would be written back into the copy
  // in the middle of a refill.
  dialog.filling = true;
  for (int f = 0; f < 4; f++)
    SetField(IdArchiver + f, at < 0 ? "" : dialog.lines.fileLists[at].words[kFieldWords[f]]);
  dialog.filling = false;
}

// The names list of the current Tosser or Area line, and the Tosser's type.
void ShowNames(FileListKind kind, int currentName) {
  int at = CurrentLine(kind);
  std::vector<std::string> names;
  if (at >= 0) {
    const std::vector<std::string>& words = LinesOf(dialog.lines, kind)[at].words;
    // The names are the tail of the line's words, from FirstNameOf to the end, so item k of the
    // list is word FirstNameOf + k.
    for (size_t k = FirstNameOf(kind); k < words.size(); k++) names.push_back(words[k]);
  }
  dialog.filling = true;
  FillList(NamesListId(kind), names, currentName);
  if (kind == FileListKind::Tosser) SetField(IdTosserType, at < 0 ? "" : dialog.lines.tossers[at].words[0]);
  dialog.filling = false;
}

void ShowKind(FileListKind kind, int current) {
  dialog.filling = true;
  FillKindList(kind, current);
  // The flag does not nest: ShowFileListLine and ShowNames raise and clear it themselves. They
  // must also come after the list is filled, because CurrentLine asks the list control which line
  // is current.
  dialog.filling = false;
  if (kind == FileListKind::FileList)
    ShowFileListLine();
  else
    ShowNames(kind, 0);
}

// A list of lines reported a change: its current item's text is the shown word.
void KindListChanged(FileListKind kind) {
  int at = CurrentLine(kind);
  // A report carries no more than the id, so a changed text and a changed selection look alike
  // here. The text is stored in either case, and then the dependent controls are shown anew.
  if (at >= 0)
    LinesOf(dialog.lines, kind)[at].words[ShownWordOf(kind)] = ListItem(dialog.window, KindListId(kind), at);
  if (kind == FileListKind::FileList)
    ShowFileListLine();
  else
    ShowNames(kind, 0);
}

// A names list reported a change: name k is its current item's text.
void NamesListChanged(FileListKind kind) {
  int at = CurrentLine(kind);
  int k = ListCurrent(dialog.window, NamesListId(kind));
  // Without a current line there are no words to store a name in.
  if (at < 0 || k < 0) return;
  std::vector<std::string>& words = LinesOf(dialog.lines, kind)[at].words;
  size_t word = FirstNameOf(kind) + k;
  // The list can stand one past its last name; that place has no word yet.
  if (word < words.size()) words[word] = ListItem(dialog.window, NamesListId(kind), k);
}

void FieldChanged(int id) {
  if (id == IdTosserType) {
    int at = CurrentLine(FileListKind::Tosser);
    if (at >= 0) dialog.lines.tossers[at].words[0] = FieldText(dialog.window, id);
    return;
  }
  int at = CurrentLine(FileListKind::FileList);
  // IdFormat has offset 3 and so goes to word 4. Without a current line the typed text is not
  // stored.
  if (at >= 0) dialog.lines.fileLists[at].words[kFieldWords[id - IdArchiver]] = FieldText(dialog.window, id);
}

void InsertLine(FileListKind kind) {
  int at = ListCurrent(dialog.window, KindListId(kind));
  // A list with no current item inserts at the front.
  if (at < 0) at = 0;
  std::string why;
  if (InsertFileListLine(dialog.lines, kind, at, why) != 0) {
    // A refusal without a reason stays silent.
    if (!why.empty()) TellUser(dialog.window, why);
    return;
  }
  ShowKind(kind, at);
}

void DeleteLine(FileListKind kind) {
  int at = CurrentLine(kind);
  // at is -1 when no line is current; a result other than 0 leaves the controls as they are.
  if (DeleteFileListLine(dialog.lines, kind, at) != 0) return;
  // Selects the line that moved up into the deleted one's place, or the new last line through the
  // clamp in FillList.
  ShowKind(kind, at);
}

void InsertName(FileListKind kind) {
  int k = ListCurrent(dialog.window, NamesListId(kind));
  int count = ListCount(dialog.window, NamesListId(kind));
  // Unlike InsertLine, this appends when nothing is current: with three names, -1 becomes 3.
  if (k < 0 || k > count) k = count;
  std::string why;
  if (InsertLineName(dialog.lines, kind, CurrentLine(kind), k, why) != 0) {
    if (!why.empty()) TellUser(dialog.window, why);
    return;
  }
  ShowNames(kind, k);
}

void DeleteName(FileListKind kind) {
  int k = ListCurrent(dialog.window, NamesListId(kind));
  if (DeleteLineName(dialog.lines, kind, CurrentLine(kind), k) != 0) return;
  // Only the names are refilled, as the list of lines does not change with them.
  ShowNames(kind, k);
}

void Browse(FileListKind kind) {
  dialog.browseFor = kind;
  // Stays false when no browse dialog was opened from here, so that TakeBrowsedPath does not pick
  // up a path meant for someone else.
  dialog.browsing = OpenBrowseDialog(dialog.window->task) != nullptr;
}

// Once the browse dialog this dialog opened has closed, the path it left (none
// after Cancel) becomes the shown word of the current line, or of a new line
// when the list has none. A path is taken only whole.
void TakeBrowsedPath() {
  // Runs at each input tick of the window, so it must return at once while there is nothing to
  // take.
  if (!dialog.browsing || BrowseDialogOpen()) return;
  // Cleared before the path is looked at, so each result is handled once, whether taken, cancelled
  // or refused.
  dialog.browsing = false;
  if (browseResult.empty()) return;  // cancelled
  std::string path = browseResult;
  // Emptied so that a later look does not find this path again.
  browseResult.clear();
  FileListKind kind = dialog.browseFor;
  std::string why;
  // Counted in bytes; a path of exactly kShortTextLimit still fits. Testing before PutBrowsedPath
  // keeps the copy untouched on refusal.
  if (static_cast<int>(path.size()) > kShortTextLimit) {
    TellUser(dialog.window, "The path " + path + " is longer than the " + std::to_string(kShortTextLimit) +
                                " bytes a FileList, Tosser or Area word holds; nothing is changed.");
    return;
  }
  // The target is the line current now, not the one current when Browse was pressed. The result is
  // the index of the line that took the path, negative when none did.
  int at = PutBrowsedPath(dialog.lines, kind, CurrentLine(kind), path, why);
  if (at < 0) {
    if (!why.empty()) TellUser(dialog.window, why);
    return;
  }
  ShowKind(kind, at);
}

void Store(bool close) {
  std::string notice;
  int result = ApplyConfigChange(StoreFileListLines, &dialog.lines, notice);
  ShowApplyNotice(dialog.window, notice);
  // A refusal keeps the dialog open with its working copy, so the user can correct it and try
  // again. Any other result lets OK close, even when a notice was shown.
  if (result == kApplyRefused) return;
  if (close) PostMessage(dialog.window, MsgClose);
}

// Each list and field gets kShortTextLimit as its text limit, the same one browsed paths are held
// to.
void CreateControls(Widget* w) {
  uint32_t white = ControlWhite();
  new List(w, nullptr, 6, 22, 117, 135, kListEditable | kListNotify, IdFileLists, white, kShortTextLimit);
  new List(w, nullptr, 6, 166, 117, 327, kListEditable | kListNotify, IdTossers, white, kShortTextLimit);
  new List(w, nullptr, 130, 210, 220, 291, kListEditable | kListNotify, IdTosserNames, white, kShortTextLimit);
  new List(w, nullptr, 310, 22, 421, 327, kListEditable | kListNotify, IdAreas, white, kShortTextLimit);
  new List(w, nullptr, 434, 45, 524, 286, kListEditable | kListNotify, IdAreaNames, white, kShortTextLimit);
  Edit* archiver = new Edit(w, nullptr, 201, 29, 291, 44, "", kEditDropDown | kEditNotify, IdArchiver, white,
                            kShortTextLimit);
  // The choices are read from Config once, when the dialog is created; packer lines without a
  // first word are skipped.
  for (int i = 0; i < Config.packs.count; i++)
    if (Config.packs.lines[i].w[0] != nullptr) archiver->HandleMessage(MsgEditAddChoice, 0, Config.packs.lines[i].w[0]);
  archiver->HandleMessage(MsgEditAddChoice, 0, "NONE");
  // Rows are 20 pixels apart, in line with the labels in Paint: f = 3 gives 89 to 104, beside
  // "Format".
  for (int f = 1; f < 4; f++)
    new Edit(w, nullptr, 201, 29 + 20 * f, 291, 44 + 20 * f, "", kEditEditable | kEditNotify, IdArchiver + f, white,
             kShortTextLimit);
  Edit* type = new Edit(w, nullptr, 169, 172, 291, 187, "", kEditDropDown | kEditNotify, IdTosserType, white,
                        kShortTextLimit);
  type->HandleMessage(MsgEditAddChoice, 0, kNewTosserType);

  // Button ids share one number range with the lists and fields, since Changed tells them apart by
  // id alone.
  const DialogButton buttons[] = {
      {IdFileListInsert, 123, 120, 177, 135, "Insert"}, {IdFileListDelete, 182, 120, 236, 135, "Delete"},
      {IdFileListBrowse, 241, 120, 297, 135, "Browse"}, {IdTosserInsert, 123, 312, 177, 327, "Insert"},
      {IdTosserDelete, 182, 312, 236, 327, "Delete"},   {IdTosserBrowse, 241, 312, 297, 327, "Browse"},
      {IdTosserNameInsert, 238, 210, 291, 225, "Insert"}, {IdTosserNameDelete, 238, 230, 291, 245, "Delete"},
      {IdAreaInsert, 427, 312, 481, 327, "Insert"},     {IdAreaDelete, 486, 312, 540, 327, "Delete"},
      {IdAreaBrowse, 545, 312, 601, 327, "Browse"},     {IdAreaNameInsert, 542, 45, 595, 60, "Insert"},
      {IdAreaNameDelete, 542, 65, 595, 80, "Delete"},   {IdOk, 110, 347, 146, 362, "OK"},
      {IdApply, 256, 347, 316, 362, "Apply"},           {IdCancel, 426, 347, 494, 362, "Cancel"},
  };
  AddButtons(w, buttons);
}

// Labels, boxes and grooves are drawn, not controls, so their coordinates must be moved together
// with those in CreateControls.
void Paint() {
  DrawLabel(6, 5, 297, 20, "FileList");
  DrawEtchedBox(123, 22, 297, 110, "");
  DrawLabel(130, 29, 199, 44, "Archiver");
  DrawLabel(130, 49, 199, 64, "File");
  DrawLabel(130, 69, 199, 84, "Name");
  DrawLabel(130, 89, 199, 104, "Format");
  DrawGrooveH(6, 142, 292);
  DrawLabel(6, 149, 297, 164, "Tosser");
  DrawEtchedBox(123, 166, 297, 297, "");
  DrawLabel(130, 173, 167, 188, "Type");
  DrawLabel(130, 193, 291, 208, "Name");
  DrawGrooveV(303, 5, 323);
  DrawLabel(310, 5, 601, 20, "AreaList");
  DrawEtchedBox(427, 22, 601, 292, "");
  DrawLabel(434, 28, 595, 43, "Name");
  DrawGrooveH(6, 337, 596);
}

void Created(Widget* w) {
  // The window pointer must be set again right after this reset: the helpers below send their
  // messages through it.
  dialog = FileListDialog();
  dialog.window = static_cast<Window*>(w);
  dialog.lines = CopyFileListLines();
  // Paired with ForgetOpenDialog, which RouteDialogEvent calls at EvClosing.
  RegisterOpenDialog(w);
  dialog.filling = true;  // new fields report their empty texts
  CreateControls(w);
  dialog.filling = false;
  // Shown after the controls exist and the copy is taken, as both are needed here.
  ShowKind(FileListKind::FileList, 0);
  ShowKind(FileListKind::Tosser, 0);
  ShowKind(FileListKind::Area, 0);
}

void Clicked(int id) {
  switch (id) {
    case IdFileListInsert: return InsertLine(FileListKind::FileList);
    case IdFileListDelete: return DeleteLine(FileListKind::FileList);
    case IdFileListBrowse: return Browse(FileListKind::FileList);
    case IdTosserInsert: return InsertLine(FileListKind::Tosser);
    case IdTosserDelete: return DeleteLine(FileListKind::Tosser);
    case IdTosserBrowse: return Browse(FileListKind::Tosser);
    case IdTosserNameInsert: return InsertName(FileListKind::Tosser);
    case IdTosserNameDelete: return DeleteName(FileListKind::Tosser);
    case IdAreaInsert: return InsertLine(FileListKind::Area);
    case IdAreaDelete: return DeleteLine(FileListKind::Area);
    case IdAreaBrowse: return Browse(FileListKind::Area);
    case IdAreaNameInsert: return InsertName(FileListKind::Area);
    case IdAreaNameDelete: return DeleteName(FileListKind::Area);
    case IdOk: return Store(true);
    case IdApply: return Store(false);
    case IdCancel: return PostMessage(dialog.window, MsgClose);
    default: return;
  }
}

void Changed(int id) {
  // Drops every report during a refill, whatever control it comes from.
  if (dialog.filling) return;
  switch (id) {
    case IdFileLists: return KindListChanged(FileListKind::FileList);
    case IdTossers: return KindListChanged(FileListKind::Tosser);
    case IdAreas: return KindListChanged(FileListKind::Area);
    case IdTosserNames: return NamesListChanged(FileListKind::Tosser);
    case IdAreaNames: return NamesListChanged(FileListKind::Area);
    case IdArchiver: case IdListFile: case IdSelector: case IdFormat: case IdTosserType:
      return FieldChanged(id);
    default: return Clicked(id);
  }
}

int FileListEvent(Widget* w, int event) {
  // Closing resets the state, which drops the working copy and makes FileListDialogOpen false
  // again. The table must follow the member order of DialogEvents.
  static const DialogEvents kEvents = {Created, [] { dialog = FileListDialog(); }, Paint,
                                       TakeBrowsedPath, Changed};
  return RouteDialogEvent(w, event, dialog.window, kEvents);
}

}  // namespace

Window* OpenFileListDialog(Widget* parent) {
  if (FileListDialogOpen()) {
    BringDialogForward(dialog.window);
    // Null here means that no second window was made, not that opening failed.
    return nullptr;
  }
  // Its own place; one step further it would be 124, 124, 739, 516.
  DialogRect place = PlaceNewDialog(parent, {100, 100, 715, 492});
  Window* window = new Window(parent, FileListEvent, place.left, place.top, place.right, place.bottom,
                              "FileList", kStyleFixedSize, static_cast<int32_t>(ControlGrey()));
  dialog.window = window;  // open from now on, its controls come at EvCreated
  return window;
}

// True from the moment OpenFileListDialog has its window until EvClosing.
bool FileListDialogOpen() { return dialog.window != nullptr; }
