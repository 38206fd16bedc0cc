#pragma once
// GRAPH: runs the graphical configuration editor until the user leaves it.
// Returns the program's exit status: 0, or 1 when the editor could not run.
int RunGraphicalEditor();
