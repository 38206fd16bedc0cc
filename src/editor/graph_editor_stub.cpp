// Placeholder until the graphical editor lands; its owner deletes this file.
#include <cstdio>

#include "editor/graph_editor.h"

// Says so and fails rather than returning silently, so a sysop does not wait for
// a window and a script sees that nothing ran.
int RunGraphicalEditor() {
  std::fprintf(stderr, "kestran2: GRAPH, the graphical configuration editor, is not in this build yet\n");
  return 1;
}
