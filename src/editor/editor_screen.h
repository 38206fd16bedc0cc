// The editor's screen: the menu bar with its four titles and pull-down menus,
// and the desktop area that holds the dialogs. The Task runs EditorEvent as its
// application callback.
#pragma once
#include <string>

#include "widgets/static.h"
#include "widgets/task.h"

extern Task* guiTask;        // the Task while the editor runs, else null
extern Static* menuBar;      // (0, 0)-(799, 15), a raised panel holding the titles
extern Static* desktopArea;  // (0, 16)-(799, 599), transparent: the dialogs' parent

// The titles' ids, also the menus' numbers.
enum MenuTitle { TitleFile = 1, TitleRun = 2, TitleOptions = 3, TitleHelp = 4 };

// The Task's callback: at EvCreated builds the menu bar and the desktop area.
int EditorEvent(Widget* widget, int event);
// A notice for the editor to show once its menu bar is built, so that the
// screen behind it is whole (what start-up has to tell).
void TellOnceShown(const std::string& text);
// After the run: the globals point at nothing.
void ForgetEditorScreen();
