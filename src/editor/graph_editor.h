#pragma once
// GRAPH: runs the graphical configuration editor until the user leaves it.
void RunGraphicalEditor();
