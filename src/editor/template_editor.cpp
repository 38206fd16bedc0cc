// The template editor window.
#include "editor/template_editor.h"

#include <utility>

#include "config/text_limits.h"
#include "editor/dialog_controls.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/frame_drawing.h"
#include "widgets/list.h"
#include "widgets/window.h"

namespace {

// The controls' ids.
constexpr int Macros = 1;
constexpr int Text = 2;
constexpr int Code = 3;
constexpr int Length = 4;
// The buttons report a press as EvNotify plus their id, so EditorEvent depends on these ids being
// distinct.
constexpr int InsertButton = 5;
constexpr int OkButton = 6;
constexpr int ApplyButton = 7;
constexpr int CancelButton = 8;

// State of the one editor window. It is filled by OpenTemplateEditor, used by the event handler
// and emptied at EvClosing; a non-null window is what counts as open.
struct TemplateEditor {
  Window* window = nullptr;  // while open
  TemplateKind kind = TemplateKind::Comment;
  std::string original;  // what the opener gave, or what was last handed back
  std::string shown;     // the field's text when it was opened, or last handed back
  bool cut = false;      // the field could not hold the whole text
  TemplateStore store;
};

TemplateEditor editor;

void CreateControls() {
  Window* w = editor.window;
  uint32_t white = ControlWhite(), grey = ControlGrey();
  new List(w, nullptr, 645, 22, 730, 151, kListNotify, Macros, white, kShortTextLimit);
  new Edit(w, nullptr, 6, 5, 635, 326, "", kEditEditable | kEditMultiLine | kEditNotify, Text, white,
           kLongTextLimit);
  new Edit(w, nullptr, 645, 178, 730, 193, "", kEditEditable | kEditNotify, Code, white, kShortTextLimit);
  new Edit(w, nullptr, 645, 220, 730, 235, "", kEditEditable | kEditNotify, Length, white, kShortTextLimit);
  new Button(w, nullptr, 645, 245, 730, 260, "Insert", kButtonNotify, InsertButton, grey);
  new Button(w, nullptr, 140, 346, 176, 361, "OK", kButtonNotify, OkButton, grey);
  new Button(w, nullptr, 316, 346, 376, 361, "Apply", kButtonNotify, ApplyButton, grey);
  new Button(w, nullptr, 516, 346, 584, 361, "Cancel", kButtonNotify, CancelButton, grey);
  const TemplateMacros& macros = MacrosOf(editor.kind);
  for (int k = 0; k < macros.count; k++) w->HandleMessage(MsgListInsert, Macros, macros.names[k], k);
  editor.cut = w->HandleMessage(MsgEditSetText, Text, editor.original.c_str()) == -1;
  editor.shown = FieldText(w, Text);
  if (editor.cut)
    TellUser(w, "Edit: this text of " + std::to_string(editor.original.size()) +
                    " bytes is longer than the editor holds (65535 bytes, line breaks counted as "
                    "CR LF); OK keeps it as it is, and changes to it are not stored");
}

void Paint() {
  DrawLabel(645, 5, 730, 20, "MACRO");
  DrawLabel(645, 161, 730, 176, "Code");
  DrawLabel(645, 203, 730, 218, "Length");
  DrawGrooveH(6, 336, 725);
}

void InsertMacro() {
  Window* w = editor.window;
  int item = ListCurrent(w, Macros);
  if (!ListHasCurrent(w, Macros)) return;
  // The macro is taken as the list shows it now, edits included, while the item number decides
  // whether code and length are added.
  std::string text = MacroInsertion(editor.kind, item, ListItem(w, Macros, item), FieldText(w, Code).c_str(),
                                    FieldText(w, Length).c_str());
  if (text.empty()) return;
  if (w->HandleMessage(MsgEditInsert, Text, text.c_str()) == -1)
    TellUser(w, "Edit: " + text + " is not inserted; a text holds 65535 bytes at most");
}

// Hands the text to the opener: the opening text itself while the field holds
// what it was given, so that its own line breaks stay as they were.
bool HandBack() {
  std::string text = FieldText(editor.window, Text);
  if (text == editor.shown) {
    // The opener may have passed an empty store, and calling an empty std::function throws.
    if (editor.store) editor.store(editor.original);
    return true;
  }
  // The field never held the end of a cut text, so storing it would lose that part. Returning
  // false also keeps the window open at OK, leaving the choice to Cancel.
  if (editor.cut) {
    TellUser(editor.window, "Edit: the changed text is not stored; the text was too long to be edited here");
    return false;
  }
  if (editor.store) editor.store(text);
  // The text handed back becomes the new starting point: OK right after Apply finds no change and
  // hands over the same text again.
  editor.original = text;
  editor.shown = text;
  return true;
}

int EditorEvent(Widget* widget, int event) {
  // EvCreated passes this test only once OpenTemplateEditor has assigned editor.window; an event
  // for a window not yet assigned, or already closed, is dropped.
  if (widget != editor.window) return 0;
  switch (event) {
    case EvCreated: CreateControls(); break;
    case EvClosing:
      // Clearing window allows the next editor to open. Dropping store also releases whatever the
      // opener's callback had captured.
      editor.window = nullptr;
      editor.store = nullptr;
      editor.original.clear();
      editor.shown.clear();
      break;
    case EvPaint: Paint(); break;
    case EvNotify + InsertButton: InsertMacro(); break;
    case EvNotify + OkButton:
      // OK closes only when the text was handed back. Apply can ignore the result, as its window
      // stays open either way.
      if (HandBack()) PostMessage(editor.window, MsgClose);
      break;
    case EvNotify + ApplyButton: HandBack(); break;
    case EvNotify + CancelButton: PostMessage(editor.window, MsgClose); break;
    // Notifications from the list and the fields need no action, because their contents are read
    // when a button is pressed.
    default: break;
  }
  return 0;
}

}  // namespace

bool TemplateEditorOpen() { return editor.window != nullptr; }

Window* OpenTemplateEditor(Widget* task, TemplateKind kind, const std::string& text, TemplateStore store) {
  // Refused before anything is assigned, so the open editor keeps its text and its store.
  if (editor.window != nullptr) return nullptr;
  // Kind, text and store are set before the window is made, because CreateControls reads them to
  // fill the list and the field.
  editor.kind = kind;
  editor.original = text;
  editor.shown.clear();
  editor.cut = false;
  editor.store = std::move(store);
  editor.window = new Window(task, EditorEvent, 50, 100, 794, 491, "Edit", kStyleFixedSize | kStyleModal,
                             static_cast<int32_t>(ControlGrey()));
  return editor.window;
}
