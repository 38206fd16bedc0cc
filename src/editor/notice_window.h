// The notice: a small modal window on the Task with a text and an OK button,
// for what the editor reports where nothing else would (a save that failed, a
// path too long for its field). OK closes it.
#pragma once

class Widget;
class Window;

// Opens the notice with text (CP866, wrapped at spaces into lines of at most
// 70 characters) centred on the screen, on top of everything, and returns it.
// The text is not logged here: whoever opens a notice logs what it says.
Window* OpenNotice(Widget* task, const char* text);
// The same, after one log line "GRAPH: " + text.
Window* LogAndOpenNotice(Widget* task, const char* text);
