// The template editor: the modal "Edit" window in which one template text or
// description format is written, with the macros of its kind offered in a
// list. Insert puts the chosen macro in at the caret, with the padding code and
// width of the two small fields for the macros that take them. OK and Apply
// hand the text to the opener; Cancel closes without.
#pragma once
#include <functional>
#include <string>

#include "editor/template_macros.h"

class Widget;
class Window;

// Receives the text at OK and at Apply. A text opened and handed back without
// a change is the opening text byte for byte, whatever its line breaks; a
// changed one is the field's text, its lines joined with CR LF.
using TemplateStore = std::function<void(const std::string& text)>;

// Opens the editor for kind on task, showing text; null when an editor is
// open already.
Window* OpenTemplateEditor(Widget* task, TemplateKind kind, const std::string& text, TemplateStore store);
bool TemplateEditorOpen();
