// The commands behind the menu rows.
#pragma once

// Runs row (1-based) of the menu under the title (MenuTitle).
void RunMenuCommand(int title, int row);
