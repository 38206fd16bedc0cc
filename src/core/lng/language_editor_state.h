// Inside the language editor: its cursor and scroll state, the editing of the
// table by keys, and the drawing of the screen.
#pragma once
#include <cstdint>

constexpr int kEditorRows = 23;       // entry rows 1 .. 23
constexpr int kLastWindowRow = kEditorRows - 1;
constexpr int kLastScreenColumn = 79;

struct LangEditorState {
  int firstEntry = 0;    // entry shown on screen row 1
  int windowRow = 0;     // cursor row in the window, 0 .. 22
  int screenColumn = 0;  // cursor column, 0 .. 79
  int scrollColumn = 0;  // text position shown at column 0
  bool saveFailed = false;  // the last F2 could not write the file
};

// What the examined keys asked for.
enum class EditorAction : uint8_t { None, Handled, Leave };

// Examines KeyState in the fixed order and acts on the first key that applies,
// clearing its keyDown entry (or lastChar for a character).
EditorAction HandleEditorKey(LangEditorState* state);

// Rows 0 and 24, with the failed-save notice on row 24 when there is one.
void DrawEditorBars(const LangEditorState& state);
// Rows 1 .. 23 and the cursor.
void DrawEditorEntries(const LangEditorState& state);
