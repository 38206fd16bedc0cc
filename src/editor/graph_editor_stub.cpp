// Placeholder until the real operation lands; its owner deletes this file.
#include "editor/graph_editor.h"
void RunGraphicalEditor() {}
