// The text field: a single line or a multi-line editor with scroll bars, editable
// or read-only, optionally with a drop-down list of preset choices. The caret
// follows the mouse and the editing keys; every change can be reported to the
// parent as 100 + id. Characters are single CP866 bytes in 8 x 16 cells.
//
// Every field has a byte limit set by its creator: the text it gives back (lines
// joined with CR LF) never exceeds it, whether typed, inserted, pasted or set.
//
// A selection is made with Shift and the caret keys or by dragging over the text;
// typing, Backspace and Delete replace it, and the clipboard keys (widgets/
// clipboard.h) copy, cut and paste.
#pragma once
#include <cstdint>

#include "widgets/drop_down.h"
#include "widgets/scroll_bar.h"
#include "widgets/text_lines.h"
#include "widgets/widget.h"

// Style bits.
constexpr int kEditEditable = 1;   // caret, keys, text cursor shape over the field
constexpr int kEditDropDown = 2;   // a 16-pixel button at the right end opens the choices
constexpr int kEditMultiLine = 4;  // several lines, Enter splits, scroll bars when needed
constexpr int kEditNotify = 256;   // changes send 100 + id to the parent

// Messages.
constexpr int MsgEditSetText = 11;    // p1 the new text (null = empty); -1 when it had to be cut
constexpr int MsgEditGetText = 12;    // p1 a buffer of at least MsgEditLength + 1 bytes
constexpr int MsgEditInsert = 13;     // p1 inserted at the caret unsplit; -1 (nothing) when it does not fit
constexpr int MsgEditAddChoice = 14;  // p1 a drop-down choice; -1 at capacity
constexpr int MsgEditLength = 15;     // result: length of MsgEditGetText's text

constexpr int kEditLineCapacity = 100;

class Edit : public Widget {
 public:
  Edit(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom, const char* text,
       int style, int id, uint32_t colour, int limit);

  void Draw() override;
  void Move(int dLeft, int dTop, int dRight, int dBottom) override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;
  // An editable field or a drop-down takes the focus (state 1): the caret, or a
  // dotted rectangle in a field without one. A focused drop-down opens with F4,
  // Alt+Down or Space; Up, Down, Enter and Esc work in the open list.
  bool TakesFocus() const override { return Editable() || (style & kEditDropDown) != 0; }
  bool HasFocus() const override { return state == 1; }
  void SetFocus(bool on) override;

  int32_t textRight = 0, textBottom = 0;  // the text field without button and bars
  int32_t dropRight = 0, dropBottom = 0;  // the drop-down box; it starts at bottom + 2
  int32_t screenTextRight = 0, screenTextBottom = 0, screenDropRight = 0, screenDropBottom = 0;
  uint32_t colour;  // stored; the field is always white
  int32_t firstColumn = 0, firstLine = 0;
  int32_t cursorColumn = 0, cursorLine = 0;
  int32_t longestLine = 0;
  int32_t lineCount = 0;
  int32_t visibleColumns = 0, visibleRows = 0;
  int32_t dragStartX = 0, dragStartY = 0, dragStartColumn = 0, dragStartFirst = 0;
  int32_t limit;
  TextLines lines;
  DropDownChoices choices;

 private:
  enum Drag { DragNone, DragLines, DragColumns };

  bool Editable() const { return (style & kEditEditable) != 0; }
  bool MultiLine() const { return (style & kEditMultiLine) != 0; }
  bool ListOpen() const { return listOpen && mouseCaptured == 1; }
  bool InTextField(int hit) const;
  bool OnArrowButton() const;
  ScrollAxis VerticalAxis(int origin) const;
  ScrollAxis HorizontalAxis(int origin) const;
  bool VerticalBarShown() const { return MultiLine() && visibleRows < lineCount; }
  bool HorizontalBarShown() const { return MultiLine() && visibleColumns < longestLine; }
  ChoiceBox ScreenChoiceBox() const;

  int SetText(const char* text);
  int InsertText(const char* text);
  void KeepCaretInText();
  void NotifyParent();
  bool ConsumeIf(uint8_t scan, bool condition);
  void DrawLines();
  void DrawSingleLine();
  void DrawCaret();
  void DrawScrollBars();
  void PlaceCaretByMouse();
  void ScrollToTheCutView();
  void HandleDropDown(int hit);
  bool OpenListByKey();
  void CloseListByKey(ChoiceOutcome outcome);
  void HandleScrollBars(int hit);
  void HandleKeys();
  void CaretKeys();
  bool HasSelection() const;
  void SelectionBounds(int* fromLine, int* fromColumn, int* toLine, int* toColumn) const;
  std::string SelectedText() const;
  void DeleteSelection();
  void InsertAtCaret(const std::string& text);
  bool ClipboardKeys();
  void SelectionKeys();
  void TrackDragSelection(bool pressed);
  void DrawSelection(int line, int row);
  void HandleWheel(int hit);
  void MoveCaretToLine(int line, int column);
  bool EditingKeys();
  void ScrollBack();

  bool listOpen = false;
  bool holdUntilRelease = false;  // a choice's press keeps the mouse until released
  bool selecting = false;         // the selection runs from the anchor to the caret
  int32_t anchorLine = 0, anchorColumn = 0;
  bool wasPressed = false;  // the button was down in the last input pass
  Drag drag = DragNone;
};
