// The Packers and Unpackers dialogs.
#include "editor/archivers_dialog.h"

#include <string>

#include "config/text_limits.h"
#include "editor/apply_config.h"
#include "editor/archiver_entries.h"
#include "editor/dialog_controls.h"
#include "editor/dialog_placement.h"
#include "editor/open_dialogs.h"
#include "widgets/edit.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// The controls' ids.
constexpr int Names = 1;
// HandleEvent receives each id added to EvNotify as one event number, so no two controls may share
// an id.
constexpr int Arguments = 2;
constexpr int Volume = 3;
constexpr int Path = 4;
constexpr int AddEntry = 5;
constexpr int DeleteEntry = 6;
constexpr int InsertArg = 7;
constexpr int DeleteArg = 8;
constexpr int ResetArgs = 9;
constexpr int OkButton = 10;
constexpr int ApplyButton = 11;
constexpr int CancelButton = 12;

// One record serves each list for the whole run. All edits go to entries, a working copy that
// reaches Config only through Apply, and a null window means the dialog is closed.
struct ArchiversDialog {
  ConfigList ConfigRecord::*list;
  const char* title;
  Window* window = nullptr;  // while open
  WorkingLines entries;
  // It can differ from the current row of the name list for a moment after a move; comparing the
  // two tells whether the arguments and fields are out of date.
  int shownEntry = -1;  // the entry the arguments and fields show
};

// The order counts: Of, PackersEvent and UnpackersEvent take index 0 for the packers and 1 for the
// unpackers.
ArchiversDialog dialogs[2] = {
    {&ConfigRecord::packs, "Packers", nullptr, {}, -1},
    {&ConfigRecord::unpacks, "Unpackers", nullptr, {}, -1},
};

ArchiversDialog& Of(ArchiverList which) { return dialogs[which == ArchiverList::Packers ? 0 : 1]; }

// Row i of the name list stands for entries[i], so whatever adds or deletes an entry must do the
// same to the list. The result is -1 when the current row has no entry.
int CurrentEntryIndex(ArchiversDialog& d) {
  int current = ListCurrent(d.window, Names);
  return HasLine(d.entries, current) ? current : -1;
}

// The pointer leads into d.entries, so fetch it again after adding or deleting an entry.
WorkingLine* CurrentEntry(ArchiversDialog& d) {
  int current = CurrentEntryIndex(d);
  return current >= 0 ? &d.entries[current] : nullptr;
}

// The current argument's index within the current entry, -1 for none.
int CurrentArgument(ArchiversDialog& d, const WorkingLine& entry) {
  int current = ListCurrent(d.window, Arguments);
  return current >= 0 && current < ArgumentCount(entry) ? current : -1;
}

// Fills the argument list and the two fields from the current entry (empty
// when there is none). Setting a field tells the dialog of a change, which
// stores the same text back into the entry it shows.
void ShowCurrentEntry(ArchiversDialog& d) {
  Window* w = d.window;
  // Set before the fields are filled, because FieldChanged ignores a change while shownEntry
  // differs from the current entry.
  d.shownEntry = CurrentEntryIndex(d);
  WorkingLine* entry = CurrentEntry(d);
  w->HandleMessage(MsgListClear, Arguments);
  // Arguments start at word 3: an entry of five words shows words[3] and words[4] as rows 0 and 1.
  if (entry != nullptr)
    for (int i = 0; i < ArgumentCount(*entry); i++)
      w->HandleMessage(MsgListInsert, Arguments, entry->words[kArchiverFields + i].c_str(), i);
  // Both texts are copied first, since setting a field makes FieldChanged assign to the very word
  // that the text came from.
  std::string volume = entry != nullptr ? entry->words[1] : "";
  std::string path = entry != nullptr ? entry->words[2] : "";
  w->HandleMessage(MsgEditSetText, Volume, volume.c_str());
  w->HandleMessage(MsgEditSetText, Path, path.c_str());
}

// ApplyConfigChange calls this after taking its snapshot of Config, so a refused change is rolled
// back there while the working copy keeps the edits.
void StoreEntries(const void* dialog) {
  const ArchiversDialog& d = *static_cast<const ArchiversDialog*>(dialog);
  StoreArchiverEntries(d.list, d.entries);
}

// True also for kApplySavedNotReread, as the values are then in the file. The notice is passed on
// whatever the result, because a successful save can carry diagnostics too.
bool Apply(ArchiversDialog& d) {
  std::string notice;
  int result = ApplyConfigChange(StoreEntries, &d, notice);
  ShowApplyNotice(d.window, notice);
  return result != kApplyRefused;
}

void CreateControls(ArchiversDialog& d) {
  Window* w = d.window;
  uint32_t white = ControlWhite();
  new List(w, nullptr, 6, 5, 93, 150, kListEditable | kListNotify, Names, white, kShortTextLimit);
  new List(w, nullptr, 105, 11, 193, 124, kListEditable | kListDropDown | kListNotify, Arguments, white,
           kShortTextLimit);
  new Edit(w, nullptr, 160, 134, 260, 149, "", kEditEditable | kEditNotify, Volume, white, kShortTextLimit);
  new Edit(w, nullptr, 160, 154, 260, 169, "", kEditEditable | kEditNotify, Path, white, kShortTextLimit);
  const DialogButton buttons[] = {
      {AddEntry, 6, 160, 35, 175, "Add"},        {DeleteEntry, 40, 160, 93, 175, "Delete"},
      {InsertArg, 207, 11, 260, 26, "Insert"},   {DeleteArg, 207, 31, 260, 46, "Delete"},
      {ResetArgs, 207, 51, 260, 66, "Reset"},    {OkButton, 26, 195, 64, 210, "OK"},
      {ApplyButton, 91, 195, 151, 210, "Apply"}, {CancelButton, 178, 195, 246, 210, "Cancel"},
  };
  AddButtons(w, buttons);
  for (int i = 0; i < static_cast<int>(d.entries.size()); i++)
    w->HandleMessage(MsgListInsert, Names, d.entries[i].words[0].c_str(), i);
  w->HandleMessage(MsgListAddChoice, Arguments, "%ARCHIVE");
  w->HandleMessage(MsgListAddChoice, Arguments, "%FILE");
  // Comes last: it reads the current row of the filled name list and writes to controls that must
  // already exist.
  ShowCurrentEntry(d);
}

// The labels share their top and bottom with the edit fields in CreateControls (134 to 149 and 154
// to 169), so move them together.
void Paint() {
  DrawEtchedBox(99, 5, 266, 175, "");
  DrawLabel(105, 134, 158, 149, "Volume");
  DrawLabel(105, 154, 158, 169, "Path");
  DrawGrooveH(6, 185, 261);
}

// One notification covers both an edited name and a move to another row. The name is stored either
// way, but the arguments and fields are refilled only when the row differs from the shown one.
void NameChanged(ArchiversDialog& d) {
  WorkingLine* entry = CurrentEntry(d);
  if (entry == nullptr) return;
  entry->words[0] = ListItem(d.window, Names, CurrentEntryIndex(d));
  if (CurrentEntryIndex(d) != d.shownEntry) ShowCurrentEntry(d);
}

void ArgumentChanged(ArchiversDialog& d) {
  WorkingLine* entry = CurrentEntry(d);
  if (entry == nullptr) return;
  int argument = CurrentArgument(d, *entry);
  // Without this test an argument of -1 would address words[2] and overwrite the program.
  if (argument >= 0) entry->words[kArchiverFields + argument] = ListItem(d.window, Arguments, argument);
}

void FieldChanged(ArchiversDialog& d, int field) {
  WorkingLine* entry = CurrentEntry(d);
  // After a move to another row the fields still hold the previous entry's texts until
  // ShowCurrentEntry runs; storing them then would put them into the wrong entry.
  if (entry == nullptr || d.shownEntry != CurrentEntryIndex(d)) return;
  entry->words[field == Volume ? 1 : 2] = FieldText(d.window, field);
}

void Add(ArchiversDialog& d) {
  if (AddArchiverEntry(d.entries) == -1) {
    TellUser(d.window, std::string(d.title) + ": no entry is added; a list holds 100 entries at most");
    return;
  }
  int at = static_cast<int>(d.entries.size()) - 1;
  d.window->HandleMessage(MsgListInsert, Names, "None", at);
  // If the insertion changed the current row, for example from none to 0 in an empty list, the
  // arguments and fields have to follow.
  if (CurrentEntryIndex(d) != d.shownEntry) ShowCurrentEntry(d);
}

void Delete(ArchiversDialog& d) {
  int current = CurrentEntryIndex(d);
  if (current < 0) return;
  DeleteWorkingLine(d.entries, current);
  d.window->HandleMessage(MsgListDelete, Names, nullptr, current);
  // Refilled without comparing indices: after deleting entry 0 of three, the current index may be
  // 0 again, equal to shownEntry, yet mean a different entry.
  ShowCurrentEntry(d);
}

// A new argument goes in before the current one, or at the end when none is current.
void InsertArgumentHere(ArchiversDialog& d) {
  WorkingLine* entry = CurrentEntry(d);
  if (entry == nullptr) return;
  int at = ListCurrent(d.window, Arguments);
  // An index equal to the count is valid here and appends: with two arguments, 2 places the new
  // word at words[5].
  if (at < 0 || at > ArgumentCount(*entry)) at = ArgumentCount(*entry);
  if (InsertArgument(*entry, at, "None") == -1) {
    TellUser(d.window, std::string(d.title) + ": no argument is added; an entry holds 10 words at most "
                                              "(name, volume pattern, program and 7 arguments)");
    return;
  }
  d.window->HandleMessage(MsgListInsert, Arguments, "None", at);
  // The new argument becomes current, so a further Insert goes in before it.
  d.window->HandleMessage(MsgListSetCurrent, Arguments, nullptr, at);
}

void DeleteArgumentHere(ArchiversDialog& d) {
  WorkingLine* entry = CurrentEntry(d);
  if (entry == nullptr) return;
  int argument = CurrentArgument(d, *entry);
  if (argument < 0) return;
  DeleteArgument(*entry, argument);
  d.window->HandleMessage(MsgListDelete, Arguments, nullptr, argument);
}

// Only the arguments go; name, volume pattern and program stay. With no arguments to drop, the
// list is left untouched.
void Reset(ArchiversDialog& d) {
  WorkingLine* entry = CurrentEntry(d);
  if (entry == nullptr || ResetArguments(*entry) == -1) return;
  d.window->HandleMessage(MsgListClear, Arguments);
}

int HandleEvent(ArchiversDialog& d, Widget* widget, int event) {
  // This relies on OpenArchiversDialog having stored the new window in d.window before EvCreated
  // is handled; otherwise the entries would not be loaded.
  if (widget != d.window) return 0;
  switch (event) {
    case EvCreated:
      RegisterOpenDialog(d.window);
      d.entries = CopyArchiverEntries(d.list);
      CreateControls(d);
      break;
    case EvClosing:
      // Needs d.window, so it runs before the pointer is cleared. Edits not applied by now are
      // dropped with the entries.
      ForgetOpenDialog(d.window);
      d.entries.clear();
      d.window = nullptr;
      d.shownEntry = -1;
      break;
    case EvPaint: Paint(); break;
    case EvNotify + Names: NameChanged(d); break;
    case EvNotify + Arguments: ArgumentChanged(d); break;
    case EvNotify + Volume: FieldChanged(d, Volume); break;
    case EvNotify + Path: FieldChanged(d, Path); break;
    case EvNotify + AddEntry: Add(d); break;
    case EvNotify + DeleteEntry: Delete(d); break;
    case EvNotify + InsertArg: InsertArgumentHere(d); break;
    case EvNotify + DeleteArg: DeleteArgumentHere(d); break;
    case EvNotify + ResetArgs: Reset(d); break;
    case EvNotify + OkButton:
      // A refused save leaves the dialog open with its edits, so the user can correct them and try
      // again.
      if (Apply(d)) PostMessage(d.window, MsgClose);
      break;
    case EvNotify + ApplyButton: Apply(d); break;
    // Cancel drops only what was changed since the last successful Apply; that save stays.
    case EvNotify + CancelButton: PostMessage(d.window, MsgClose); break;
    default: break;
  }
  return 0;
}

// A callback receives just the widget and the event, so each dialog has its own function to select
// its record.
int PackersEvent(Widget* widget, int event) { return HandleEvent(dialogs[0], widget, event); }
int UnpackersEvent(Widget* widget, int event) { return HandleEvent(dialogs[1], widget, event); }

}  // namespace

bool ArchiversDialogOpen(ArchiverList which) { return Of(which).window != nullptr; }

// Returns the window only when it creates one; for a dialog already open it brings that one
// forward and returns null.
Window* OpenArchiversDialog(Widget* parent, ArchiverList which) {
  ArchiversDialog& d = Of(which);
  if (d.window != nullptr) {
    BringDialogForward(d.window);
    return nullptr;
  }
  d.shownEntry = -1;
  WidgetCallback callback = which == ArchiverList::Packers ? PackersEvent : UnpackersEvent;
  DialogRect place = PlaceNewDialog(parent, {200, 200, 480, 440});
  d.window = new Window(parent, callback, place.left, place.top, place.right, place.bottom, d.title,
                        kStyleFixedSize, static_cast<int32_t>(ControlGrey()));
  return d.window;
}
