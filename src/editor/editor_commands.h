// The commands behind the menu rows.
#pragma once

// Runs row (1-based) of the menu under the title (MenuTitle); the Options rows
// do nothing until their dialogs exist.
void RunMenuCommand(int title, int row);
