// The clipboard of the text widgets: the desktop's, through the display, in
// CP866. Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, Ctrl+V and
// Shift+Insert paste.
#pragma once
#include <string>

enum class ClipboardKey { None, Copy, Cut, Paste };

// The clipboard key held now (its key consumed), None when there is none.
ClipboardKey TakeClipboardKey();

// Puts text on the clipboard (line breaks as they are in the text).
void CopyToClipboard(const std::string& text);
// The clipboard's text as a field takes it: tabs become blanks, other control
// characters go, and a single line is the text's first line; lines are joined
// with CR LF. Empty when the clipboard holds no text. Characters CP866 cannot
// hold are "?" and reported once through the handler.
std::string ClipboardText(bool multiLine);

// Told of a paste that had characters CP866 cannot hold (the editor logs it).
using ClipboardNoteHandler = void (*)(const char* text);
void SetClipboardNoteHandler(ClipboardNoteHandler handler);
