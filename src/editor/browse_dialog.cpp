// The file-browse dialog. Its current directory ends in "/", or is empty for
// the view of places (the root, the home directory, the start directory), from
// which browsing starts over. Paths and names are held in growable strings; the
// opener decides whether the result fits the field it is for.
#include "editor/browse_dialog.h"

#include <set>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/process/start_dir.h"
#include "editor/dialog_controls.h"
#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/host.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

std::string browseResult;

namespace {

constexpr int kDirectoryList = 1, kFileList = 2, kNameField = 3, kTypeField = 4, kOkButton = 5,
              kCancelButton = 6;

const char kUpItem[] = "...";
constexpr int kNameLimit = 255;  // the longest name a Linux directory holds

std::string currentDirectory;       // "" while the places are shown
std::set<std::string> namesLogged;  // names that cannot be taken and unreadable directories, once a run
// Per item of the two lists: a name without a CP866 form, shown greyed with "?"
// in place of what CP866 lacks, which cannot be taken.
std::vector<bool> greyedDirectories, greyedFiles;
constexpr int kTitleColumns = 51;  // the characters the title bar holds

std::string WithSlash(const std::string& path) {
  return !path.empty() && path.back() == '/' ? path : path + "/";
}

void LogOnce(const std::string& line) {
  if (namesLogged.insert(line).second) LogLine(("GRAPH: " + line).c_str());
}

// The places the view without a current directory offers: each an absolute
// path, duplicates and a missing home directory left out.
std::vector<std::string> Places() {
  std::vector<std::string> places = {"/"};
  char home[kMaxHostPath];
  if (HomeDirectory(home, sizeof home) > 0) places.push_back(home);
  if (startDir[0] != 0) places.push_back(startDir);
  std::vector<std::string> unique;
  for (const std::string& place : places) {
    bool seen = false;
    for (const std::string& kept : unique) seen = seen || WithSlash(kept) == WithSlash(place);
    if (!seen) unique.push_back(place);
  }
  return unique;
}

// A name of a listing: as CP866 shows it, and whether it can be taken.
struct ListedName {
  std::string shown;
  bool greyed;
};

// The entries of directory: subdirectories (links to directories count as
// such; names beginning with "." left out) or files. An unreadable directory
// gives none. Names without a CP866 form follow the others, greyed, each
// logged once.
std::vector<ListedName> Listing(const std::string& directory, bool directories) {
  DirTable table;
  std::vector<UnlistableEntry> unlistable;
  std::vector<ListedName> names;
  if (ReadDirectory(directory.c_str(), LinkRule::FollowAll, &table, &unlistable) != 0) {
    LogOnce("directory " + directory + " cannot be read");
    return names;
  }
  for (const DirEntry& entry : table.entries) {
    bool isDirectory = (entry.attributes & kAttributeDirectory) != 0;
    const char* name = DirName(table, entry);
    if (isDirectory != directories || (directories && name[0] == '.')) continue;
    names.push_back({name, false});
  }
  for (const UnlistableEntry& item : unlistable) {
    if (item.isDirectory != directories || (directories && item.hostName[0] == '.')) continue;
    char shown[1024];
    HostToCp866Shown(item.hostName.c_str(), shown, sizeof shown);
    names.push_back({shown, true});
    LogOnce(directory + shown + " is shown greyed and cannot be chosen: its name has no CP866 form");
  }
  if (names.size() > static_cast<size_t>(kListItemCapacity))
    LogOnce(directory + " holds more " + (directories ? "directories" : "files") + " than the " +
            std::to_string(kListItemCapacity) + " shown");
  return names;
}

std::vector<ListedName> Named(const std::vector<std::string>& texts) {
  std::vector<ListedName> names;
  for (const std::string& text : texts) names.push_back({text, false});
  return names;
}

// Fills the list from item first on; greyed (of the same list) follows it.
void FillList(Widget* dialog, int id, const std::vector<ListedName>& items, int first,
              std::vector<bool>* greyed) {
  greyed->resize(first, false);
  for (size_t i = 0; i < items.size() && first + i < static_cast<size_t>(kListItemCapacity); i++) {
    int at = first + static_cast<int>(i);
    dialog->HandleMessage(MsgListInsert, id, items[i].shown.c_str(), at);
    if (items[i].greyed) dialog->HandleMessage(MsgListGreyItem, id, nullptr, at);
    greyed->push_back(items[i].greyed);
  }
}

bool Greyed(const std::vector<bool>& greyed, int item) {
  return item >= 0 && item < static_cast<int>(greyed.size()) && greyed[item];
}

// The title bar says where the dialog is: the current directory, its end when
// it is too long, or the places.
void ShowCurrentDirectory(Widget* dialog) {
  std::string where = currentDirectory.empty() ? "the places to start from" : currentDirectory;
  constexpr int kRoom = kTitleColumns - 8;  // after "Browse: "
  if (static_cast<int>(where.size()) > kRoom) where = "..." + where.substr(where.size() - (kRoom - 3));
  static_cast<Window*>(dialog)->SetTitle(("Browse: " + where).c_str());
}

// The directory whose files the file list shows: the selected place or
// subdirectory, else the current directory.
std::string SelectedDirectory(Widget* dialog) {
  int current = ListCurrent(dialog, kDirectoryList);
  if (Greyed(greyedDirectories, current)) return currentDirectory;
  if (currentDirectory.empty()) return current >= 0 ? WithSlash(ListItem(dialog, kDirectoryList, current)) : "";
  if (current > 0) return currentDirectory + ListItem(dialog, kDirectoryList, current) + "/";
  return currentDirectory;
}

void RefreshFiles(Widget* dialog) {
  dialog->HandleMessage(MsgListClear, kFileList, nullptr, 0);
  dialog->HandleMessage(MsgListSetCurrent, kFileList, nullptr, -1);
  std::string directory = SelectedDirectory(dialog);
  greyedFiles.clear();
  if (!directory.empty()) FillList(dialog, kFileList, Listing(directory, false), 0, &greyedFiles);
}

void ListDirectories(Widget* dialog) {
  dialog->HandleMessage(MsgListClear, kDirectoryList, nullptr, 0);
  if (currentDirectory.empty()) {
    FillList(dialog, kDirectoryList, Named(Places()), 0, &greyedDirectories);
  } else {
    dialog->HandleMessage(MsgListInsert, kDirectoryList, kUpItem, 0);
    FillList(dialog, kDirectoryList, Listing(currentDirectory, true), 1, &greyedDirectories);
  }
  dialog->HandleMessage(MsgListSetCurrent, kDirectoryList, nullptr, 0);
  ShowCurrentDirectory(dialog);
}

// A double click on the directory list: into the place or subdirectory, or
// up one level ("..."), from the root to the places.
void Navigate(Widget* dialog) {
  int current = ListCurrent(dialog, kDirectoryList);
  if (current < 0 || Greyed(greyedDirectories, current)) return;
  if (currentDirectory.empty()) {
    currentDirectory = WithSlash(ListItem(dialog, kDirectoryList, current));
  } else if (current > 0) {
    currentDirectory += ListItem(dialog, kDirectoryList, current) + "/";
  } else if (currentDirectory == "/") {
    currentDirectory.clear();
  } else {
    currentDirectory.pop_back();
    currentDirectory.erase(currentDirectory.rfind('/') + 1);
  }
  ListDirectories(dialog);
  RefreshFiles(dialog);
}

void TakeSelectedFile(Widget* dialog) {
  int current = ListCurrent(dialog, kFileList);
  if (current < 0 || Greyed(greyedFiles, current)) return;
  std::string name = ListItem(dialog, kFileList, current);
  dialog->HandleMessage(MsgEditSetText, kNameField, name.c_str(), 0);
}

void CreateControls(Widget* dialog) {
  uint32_t white = ControlWhite(), face = ControlGrey();
  new List(dialog, nullptr, 6, 5, 200, 198, kListNotify, kDirectoryList, white, kNameLimit);
  new List(dialog, nullptr, 212, 13, 406, 190, kListNotify, kFileList, white, kNameLimit);
  currentDirectory = WithSlash(startDir[0] != 0 ? startDir : "/");
  ListDirectories(dialog);
  RefreshFiles(dialog);
  new Edit(dialog, nullptr, 50, 204, 339, 219, "", kEditEditable | kEditNotify, kNameField, white, kNameLimit);
  new Edit(dialog, nullptr, 50, 224, 339, 239, "*.*", kEditDropDown | kEditNotify, kTypeField, white, 3);
  dialog->HandleMessage(MsgEditAddChoice, kTypeField, "*.*", 0);
  new Button(dialog, nullptr, 344, 204, 412, 219, "OK", kButtonNotify, kOkButton, face);
  new Button(dialog, nullptr, 344, 224, 412, 239, "Cancel", kButtonNotify, kCancelButton, face);
}

// A path inside the start directory, where relative configuration paths are
// taken from, comes back relative to it ("./" for the directory itself), so
// that the configuration moves with the node's directory.
std::string RelativeToStart(const std::string& path) {
  std::string start = WithSlash(startDir);
  if (start == "/" || path.compare(0, start.size(), start) != 0) return path;
  std::string rest = path.substr(start.size());
  return rest.empty() ? "./" : rest;
}

void Finish(Widget* dialog, bool chosen) {
  browseResult = chosen ? RelativeToStart(SelectedDirectory(dialog) + FieldText(dialog, kNameField)) : "";
  PostMessage(dialog, MsgClose);
}

int BrowseEvent(Widget* dialog, int event) {
  switch (event) {
    case EvCreated: CreateControls(dialog); break;
    case EvPaint:
      DrawEtchedBox(206, 5, 412, 198, "");
      DrawLabel(5, 204, 45, 219, "Name");
      DrawLabel(5, 224, 45, 239, "Type");
      break;
    case EvNotify + kDirectoryList: RefreshFiles(dialog); break;
    case EvDoubleClick + kDirectoryList: Navigate(dialog); break;
    case EvNotify + kFileList: TakeSelectedFile(dialog); break;
    case EvNotify + kOkButton: Finish(dialog, true); break;
    case EvNotify + kCancelButton: Finish(dialog, false); break;
    case EvClosing: currentDirectory.clear(); break;
    default: break;
  }
  return 0;
}

}  // namespace

namespace {
Window* browseWindow = nullptr;
uint64_t browseSerial = 0;
}  // namespace

Window* OpenBrowseDialog(Widget* task) {
  browseResult.clear();
  browseWindow = new Window(task, BrowseEvent, 187, 100, 613, 369, "Browse", kStyleFixedSize | kStyleModal,
                            static_cast<int32_t>(ControlGrey()));
  browseSerial = WidgetSerial(browseWindow);
  return browseWindow;
}

bool BrowseDialogOpen() { return browseWindow != nullptr && WidgetAlive(browseWindow, browseSerial); }
