// The Main dialog. Its working copy holds the texts it shows and the Param
// words by themselves; Config changes only through Apply, which keeps the
// dialog and its working copy when the configuration cannot be saved.
#include "editor/main_dialog.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "config/text_limits.h"
#include "editor/apply_config.h"
#include "editor/browse_dialog.h"
#include "editor/dialog_controls.h"
#include "editor/dialog_placement.h"
#include "editor/open_dialogs.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// Shows nine file settings, the Visual mode and the Param words, and edits them in a working copy
// held in file-level variables. The created event fills the copy from Config and builds the
// controls; notifications then carry each change from a control into the copy. Browse runs in its
// own dialog, and its result is picked up on a later input tick. OK and Apply hand the copy to
// ApplyConfigChange, which gets PutWorkingCopy to write it into Config; closing discards the copy.
constexpr int kFileFields = 9;
constexpr int kParamList = 1;
// The ids leave no gaps: the nine fields end at 10, just before Visual, and the nine Browse
// buttons end at 20, just before Insert. One more file field means renumbering.
constexpr int kFirstField = 2;  // fields 2 .. 10, then Visual 11
constexpr int kVisualField = 11;
constexpr int kFirstBrowse = 12;  // Browse buttons 12 .. 20
constexpr int kInsertButton = 21, kDeleteButton = 22, kOkButton = 23, kApplyButton = 24,
              kCancelButton = 25;

struct FileField {
  const char* label;
  char* ConfigRecord::*field;
};
// The position k in this table is also the index into files, the row on screen and the offset of
// the control ids. The ninth row is at y = 165, and Visual follows at 185.
const FileField kFileFieldTable[kFileFields] = {
    {"AreaInfo", &ConfigRecord::areaInfo},     {"AreaTemp", &ConfigRecord::areaTemp},
    {"TempPath", &ConfigRecord::tempPath},     {"DOSShell", &ConfigRecord::dosShell},
    {"LengFile", &ConfigRecord::lengFile},     {"FontFile", &ConfigRecord::fontFile},
    {"CursorFile", &ConfigRecord::cursorFile}, {"LogFile", &ConfigRecord::logFile},
    {"PaperFile", &ConfigRecord::paperFile},
};
const char* const kParamChoices[] = {"SCAN", "BUILD", "COMPILE", "GRAPH", "LNG", "HELP"};
const char* const kVisualChoices[] = {"TEXT", "VESA", "NONE"};

struct MainWorkingCopy {
  std::string files[kFileFields];
  std::string visual;
  std::vector<std::string> params;  // the words themselves
  bool paramLine = false;           // the configuration has a Param line, maybe without words
};

MainWorkingCopy workingCopy;
bool dialogOpen = false;
Window* mainWindow = nullptr;  // while open
// Counted from 1 so that 0 can mean that no browse is under way.
int browseField = 0;  // 1 .. 9 while a browse dialog fills a field

std::string Text(const char* text) { return text != nullptr ? text : ""; }

void TakeWorkingCopy() {
  for (int k = 0; k < kFileFields; k++) workingCopy.files[k] = Text(Config.*kFileFieldTable[k].field);
  workingCopy.visual = Text(Config.visual);
  workingCopy.params.clear();
  // Words start at slot 1, so a paramCount of 3 means two words. A count of 1 is a Param line
  // without words, and 0 is no Param line at all, which paramLine remembers.
  for (int j = 1; j < Config.paramCount; j++) workingCopy.params.push_back(Text(Config.params[j]));
  workingCopy.paramLine = Config.paramCount > 0;
}

// Frees the field's old text before the new one takes its place. The new text comes from the
// working copy's own string, so freeing the old one cannot touch it.
void SetConfigText(char*& field, const std::string& text) {
  FreeConfigText(field);
  field = NewConfigText(text.c_str());
}

// The change Apply makes: a Param line is kept when there was one or when it
// now has words.
void PutWorkingCopy(const void* copy) {
  const MainWorkingCopy& from = *static_cast<const MainWorkingCopy*>(copy);
  // All slots are freed, not just those in use, so a shorter list leaves no old words behind. Two
  // words then fill slots 1 and 2 and give a paramCount of 3.
  for (char*& word : Config.params) FreeConfigText(word);
  int words = static_cast<int>(from.params.size());
  for (int j = 0; j < words && j < kMaxParamWords; j++) Config.params[j + 1] = NewConfigText(from.params[j].c_str());
  // One slot too many makes Apply's check refuse the list rather than cut it.
  Config.paramCount = words > 0 || from.paramLine ? (words < kParamSlots ? words + 1 : kParamSlots + 1) : 0;
  for (int k = 0; k < kFileFields; k++) SetConfigText(Config.*kFileFieldTable[k].field, from.files[k]);
  SetConfigText(Config.visual, from.visual);
}

int CurrentWord(Widget* dialog) { return ListCurrent(dialog, kParamList); }

void CreateControls(Widget* dialog) {
  uint32_t white = ControlWhite(), face = ControlGrey();
  new List(dialog, nullptr, 326, 22, 437, 167, kListDropDown | kListNotify, kParamList, white, kShortTextLimit);
  // The list control and params hold the same words at the same indices; insert, delete and
  // replace all rely on that.
  for (size_t j = 0; j < workingCopy.params.size(); j++)
    dialog->HandleMessage(MsgListInsert, kParamList, workingCopy.params[j].c_str(), static_cast<int>(j));
  for (const char* choice : kParamChoices) dialog->HandleMessage(MsgListAddChoice, kParamList, choice, 0);
  for (int k = 0; k < kFileFields; k++) {
    new Edit(dialog, nullptr, 93, 5 + 20 * k, 258, 20 + 20 * k, workingCopy.files[k].c_str(),
             kEditEditable | kEditNotify, kFirstField + k, white, kShortTextLimit);
    new Button(dialog, nullptr, 260, 5 + 20 * k, 313, 20 + 20 * k, "Browse", kButtonNotify, kFirstBrowse + k, face);
  }
  new Edit(dialog, nullptr, 93, 185, 147, 200, workingCopy.visual.c_str(), kEditDropDown | kEditNotify,
           kVisualField, white, kShortTextLimit);
  for (const char* choice : kVisualChoices) dialog->HandleMessage(MsgEditAddChoice, kVisualField, choice, 0);
  new Button(dialog, nullptr, 326, 185, 379, 200, "Insert", kButtonNotify, kInsertButton, face);
  new Button(dialog, nullptr, 384, 185, 437, 200, "Delete", kButtonNotify, kDeleteButton, face);
  new Button(dialog, nullptr, 70, 220, 106, 235, "OK", kButtonNotify, kOkButton, face);
  new Button(dialog, nullptr, 176, 220, 236, 235, "Apply", kButtonNotify, kApplyButton, face);
  new Button(dialog, nullptr, 306, 220, 374, 235, "Cancel", kButtonNotify, kCancelButton, face);
}

void Paint() {
  for (int k = 0; k < kFileFields; k++) DrawLabel(6, 5 + 20 * k, 91, 20 + 20 * k, kFileFieldTable[k].label);
  DrawLabel(6, 185, 91, 200, "Visual");
  DrawLabel(326, 5, 437, 20, "Param");
  DrawGrooveV(319, 5, 197);
  DrawGrooveH(6, 210, 432);
}

// A browsed path goes into its field only whole: a path cut to the field
// would name another file.
// Only the path this dialog browsed for is taken, once the browse dialog has
// closed (a cancelled browse leaves none).
void TakeBrowseResult(Widget* dialog) {
  // Runs on every input tick, and does nothing until a browse was started here and its dialog has
  // closed.
  if (browseField == 0 || BrowseDialogOpen()) return;
  int field = browseField;
  // Cleared before the checks, so a cancelled or overlong result ends this browse too and is not
  // looked at again on the next tick.
  browseField = 0;
  if (field < 1 || field > kFileFields || browseResult.empty()) return;
  std::string path = browseResult;
  // Emptied once taken, so the same path cannot be picked up a second time.
  browseResult.clear();
  if (static_cast<int>(path.size()) > kShortTextLimit) {
    TellUser(dialog, std::string(kFileFieldTable[field - 1].label) + " is not changed: the path " + path +
                         " is longer than the " + std::to_string(kShortTextLimit) + " bytes the setting holds");
    return;
  }
  // Field 3, TempPath, is edit control 2 + 3 - 1 = 4 and files[2]. Both the control and the
  // working copy are set here.
  dialog->HandleMessage(MsgEditSetText, kFirstField + field - 1, path.c_str(), 0);
  workingCopy.files[field - 1] = path;
}

void InsertWord(Widget* dialog) {
  if (static_cast<int>(workingCopy.params.size()) >= kMaxParamWords) {
    TellUser(dialog, "Param holds at most " + std::to_string(kMaxParamWords) + " words: nothing is inserted");
    return;
  }
  int at = CurrentWord(dialog);
  int count = static_cast<int>(workingCopy.params.size());
  // at equal to count is kept and appends; anything outside the list inserts at the front.
  if (at < 0 || at > count) at = 0;
  // The control goes first: if it refuses the word, the working copy stays as it is and the two
  // still match.
  if (dialog->HandleMessage(MsgListInsert, kParamList, "GRAPH", at) == -1) return;
  workingCopy.params.insert(workingCopy.params.begin() + at, "GRAPH");
}

void DeleteWord(Widget* dialog) {
  int at = CurrentWord(dialog);
  // The index must be valid in the working copy before either side is changed, because both remove
  // the word at the same place.
  if (workingCopy.params.empty() || at < 0 || at >= static_cast<int>(workingCopy.params.size())) return;
  dialog->HandleMessage(MsgListDelete, kParamList, nullptr, at);
  workingCopy.params.erase(workingCopy.params.begin() + at);
}

// Follows an edit or a choice in the list: the control already holds the new word, and this copies
// it to the same index.
void ReplaceWord(Widget* dialog) {
  int at = CurrentWord(dialog);
  if (at < 0 || at >= static_cast<int>(workingCopy.params.size())) return;
  workingCopy.params[at] = ListItem(dialog, kParamList, at);
}

// True when the working copy was stored; otherwise the dialog stays open with
// it and a notice says why.
bool Apply(Widget* dialog) {
  std::string notice;
  int result = ApplyConfigChange(PutWorkingCopy, &workingCopy, notice);
  ShowApplyNotice(dialog, notice);
  if (result == kApplyRefused) return false;
  // Once a Param line has been stored, deleting its words and applying again in the same dialog
  // keeps the line, now empty.
  workingCopy.paramLine = Config.paramCount > 0;
  return true;
}

int MainEvent(Widget* dialog, int event) {
  if (event == EvCreated) {
    RegisterOpenDialog(dialog);
    dialogOpen = true;
    // The copy must be taken before the controls are made, because they get their first texts from
    // it.
    TakeWorkingCopy();
    CreateControls(dialog);
  } else if (event == EvClosing) {
    ForgetOpenDialog(dialog);
    workingCopy = MainWorkingCopy();
    dialogOpen = false;
    mainWindow = nullptr;
    // Forgets a browse still under way, so its path cannot land in a dialog opened later.
    browseField = 0;
  } else if (event == EvPaint) {
    Paint();
  } else if (event == EvInputTick) {
    TakeBrowseResult(dialog);
  } else if (event == EvNotify + kParamList) {
    ReplaceWord(dialog);
  } else if (event >= EvNotify + kFirstField && event < EvNotify + kFirstField + kFileFields) {
    // Control id 4 gives k = 2, TempPath.
    int k = event - EvNotify - kFirstField;
    workingCopy.files[k] = FieldText(dialog, kFirstField + k);
  } else if (event == EvNotify + kVisualField) {
    workingCopy.visual = FieldText(dialog, kVisualField);
  } else if (event >= EvNotify + kFirstBrowse && event < EvNotify + kFirstBrowse + kFileFields) {
    // Button 14 gives 14 - 12 + 1 = 3, the field TakeBrowseResult will fill. The call's result is
    // not awaited here; the path arrives through a later tick.
    browseField = event - EvNotify - kFirstBrowse + 1;
    OpenBrowseDialog(dialog->task);
  } else if (event == EvNotify + kInsertButton) {
    InsertWord(dialog);
  } else if (event == EvNotify + kDeleteButton) {
    DeleteWord(dialog);
  } else if (event == EvNotify + kOkButton) {
    // Closes only after a successful store; after a refusal the dialog and its edits remain.
    if (Apply(dialog)) PostMessage(dialog, MsgClose);
  } else if (event == EvNotify + kApplyButton) {
    Apply(dialog);
  } else if (event == EvNotify + kCancelButton) {
    // Config was not touched by the edits, so closing is enough to cancel those made since the
    // last Apply.
    PostMessage(dialog, MsgClose);
  }
  return 0;
}

}  // namespace

Window* OpenMainDialog(Widget* desktop) {
  if (dialogOpen) {
    BringDialogForward(mainWindow);
    return nullptr;
  }
  dialogOpen = true;  // until its EvCreated, a second Options > Main must not open another
  DialogRect place = PlaceNewDialog(desktop, {200, 200, 651, 465});
  mainWindow = new Window(desktop, MainEvent, place.left, place.top, place.right, place.bottom, "Main",
                          kStyleFixedSize, static_cast<int32_t>(ControlGrey()));
  return mainWindow;
}

bool MainDialogOpen() { return dialogOpen; }
