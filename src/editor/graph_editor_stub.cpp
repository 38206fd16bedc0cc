// Placeholder until the graphical editor lands; its owner deletes this file.
#include <cstdio>

#include "editor/graph_editor.h"

// Says so rather than returning silently, so a sysop does not wait for a window.
void RunGraphicalEditor() {
  std::fprintf(stderr, "kestran2: GRAPH, the graphical configuration editor, is not in this build yet\n");
}
