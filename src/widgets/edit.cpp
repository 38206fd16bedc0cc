// The text field. Geometry comes from the field's own rectangle (left … bottom and
// the unclamped client rectangle); the clamped visible rectangle only decides,
// through the hit state, whether the mouse is over the field. So a field that its
// parent cuts places the caret, the rows and the thumbs where they are drawn.
#include "widgets/edit.h"

#include <algorithm>
#include <cstring>

#include "graphics/font.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "widgets/clipboard.h"
#include "widgets/cut_text.h"
#include "widgets/frame_drawing.h"
#include "widgets/scroll_bar.h"
#include "widgets/text_keys.h"

namespace {

constexpr int kCell = 8, kRow = 16;
constexpr int kButton = 16;       // drop-down button and scroll bars
constexpr int kClosedState = 10;  // the list was closed by a press; waits for the release
constexpr int kSunken = 1;

// The list is painted over widgets outside the field, so closing it needs a redraw from the task,
// not just of this field. Without a task nothing happens.
void RepaintScreen(Widget* widget) {
  if (widget->task) static_cast<Widget*>(widget->task)->HandleMessage(MsgRedraw);
}

}  // namespace

Edit::Edit(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
           const char* text, int style, int id, uint32_t colour, int limit)
    : Widget(callback, left, top, right, bottom, style, id), colour(colour), limit(std::max(0, limit)) {
  // Attached before SetText, which lays the field out within its parent and may notify it.
  AddChild(parent, this);
  SetText(text);
}

// ---- Geometry ---------------------------------------------------------------

void Edit::Move(int dLeft, int dTop, int dRight, int dBottom) {
  left += dLeft;
  top += dTop;
  right += dRight;
  bottom += dBottom;
  insetLeft = insetTop = insetRight = insetBottom = 0;
  textRight = right;
  textBottom = bottom;
  lineCount = static_cast<int32_t>(lines.size());
  longestLine = LongestLine(lines);
  if (style & kEditDropDown) textRight -= kButton;
  if (MultiLine()) {
    int columnsFit = (right - left + 1) / kCell, rowsFit = (bottom - top + 1) / kRow;
    if (columnsFit < longestLine) textBottom -= kButton;
    if (rowsFit < lineCount) textRight -= kButton;
    // One bar can make the other necessary.
    if ((textRight - left + 1) / kCell < longestLine && columnsFit >= longestLine) textBottom -= kButton;
    if ((textBottom - top + 1) / kRow < lineCount && rowsFit >= lineCount) textRight -= kButton;
  }
  dropRight = choices.HasScrollBar() ? right - kButton : right;
  dropBottom = choices.BoxBottom(bottom + 2);
  // Text starts 3 pixels in; a single line counts only the cells whose caret
  // stays on the field (at most on its right edge), so that the caret at the
  // end of a full line shows.
  int textWidth = MultiLine() ? textRight - left + 1 : textRight - left - 2;
  visibleColumns = std::max(0, textWidth / kCell);
  visibleRows = std::max(0, (textBottom - top + 1) / kRow);
  PlaceInParent();
  int originX = clientLeft - left, originY = clientTop - top;
  screenTextRight = textRight + originX;
  screenTextBottom = textBottom + originY;
  screenDropRight = dropRight + originX;
  screenDropBottom = dropBottom + originY;
  MoveChildren();
}

// The text edges leave out the drop-down button and the scroll bars, so a press on those does not
// count as a press in the text.
bool Edit::InTextField(int hit) const {
  return hit == HitSelf && MouseInside(clientLeft, clientTop, screenTextRight, screenTextBottom);
}

bool Edit::OnArrowButton() const {
  return MouseInside(clientRight - 15, clientTop, clientRight, clientBottom);
}

// An origin of 0 gives the axis for drawing, clientTop - top the one for the mouse. Both come from
// the same numbers, so the thumb is grabbed where it is painted.
ScrollAxis Edit::VerticalAxis(int origin) const {
  return {top + origin, textBottom + origin, lineCount, visibleRows};
}

ScrollAxis Edit::HorizontalAxis(int origin) const {
  return {left + origin, textRight + origin, longestLine, visibleColumns};
}

// The screen twin of the box built in Draw; change the two together, or presses will miss the rows
// that are shown.
ChoiceBox Edit::ScreenChoiceBox() const {
  return {clientLeft,       clientBottom + 2, screenDropRight, screenDropBottom,
          clientRight - 15, clientRight,      clientRight};
}

// ---- Drawing ----------------------------------------------------------------

void Edit::Draw() {
  DrawBevelBox(left, top, textRight, textBottom, 0, 0, nullptr, 0, White(), kSunken);
  DrawLines();
  DrawCaret();
  if (!Editable() && state == 1) DrawFocusMark(left + 1, top + 1, textRight - 1, textBottom - 1);
  if (style & kEditDropDown) {
    DrawScrollButton(right - 15, top, right, top + 15, ArrowDown, right - 14, top + 1,
                     state == ChoiceOpen || ListOpen());
    if (ListOpen()) {
      choices.Draw({left, bottom + 2, dropRight, dropBottom, right - 15, right, right}, state);
    }
  }
  if (MultiLine()) DrawScrollBars();
}

void Edit::DrawLines() {
  if (!MultiLine() && !lines.empty()) {
    DrawSingleLine();
    return;
  }
  int count = static_cast<int>(lines.size());
  for (int line = std::max(0, firstLine); line < count && line - firstLine < visibleRows; ++line) {
    const std::string& text = lines[line];
    DrawSelection(line, line - firstLine);
    if (static_cast<int>(text.size()) <= firstColumn) continue;
    std::string shown = text.substr(firstColumn, visibleColumns);
    DrawText(left + 3, top + 1 + kRow * (line - firstLine), shown.c_str(), 0, 0, 1, 1);
  }
}

// A single line too long for the field: while it is edited the part around the
// caret, else its start and its end; either way every cut shows its mark.
void Edit::DrawSingleLine() {
  CutText shown = Editable() && state == 1 ? ScrolledToColumns(lines[0], firstColumn, visibleColumns, cursorColumn)
                                           : CutToColumns(lines[0], visibleColumns, CutKeep::Middle);
  DrawSelection(0, 0);
  DrawCutText(left + 3, top + 1, shown, 0);
}

// Only a caret inside the field is drawn: one scrolled out of view would land on
// the neighbouring widgets.
void Edit::DrawCaret() {
  if (!Editable() || state != 1) return;
  int row = cursorLine - firstLine, column = cursorColumn - firstColumn;
  // A column equal to visibleColumns is still allowed: it is the place right after the last
  // visible character, and the keys scroll only once the caret goes beyond it.
  if (row < 0 || row >= visibleRows || column < 0 || column > visibleColumns) return;
  int x = column * kCell + left + 2, y = row * kRow + top + 3;
  DrawLine(x, y, x, y + 10, 0);
}

void Edit::DrawScrollBars() {
  bool vertical = VerticalBarShown(), horizontal = HorizontalBarShown();
  // States 3 and 4 mean a held scroll button both for the list and for the field's own bars. While
  // the list is open they belong to the list, so the bars must not look pressed.
  bool barsHeld = !listOpen;
  if (vertical) {
    ScrollAxis axis = VerticalAxis(0);
    DrawScrollTrack(right - 15, top, right, textBottom);
    if (HasThumb(axis))
      DrawScrollThumb(right - 15, ThumbStart(axis, firstLine), right, ThumbEnd(axis, firstLine));
    DrawScrollButton(right - 15, top, right, top + 15, ArrowUp, right - 14, top + 1, barsHeld && state == 3);
    DrawScrollButton(right - 15, textBottom - 15, right, textBottom, ArrowDown, right - 14, textBottom - 14,
                     barsHeld && state == 4);
  }
  if (horizontal) {
    ScrollAxis axis = HorizontalAxis(0);
    DrawScrollTrack(left, bottom - 15, textRight, bottom);
    if (HasThumb(axis))
      DrawScrollThumb(ThumbStart(axis, firstColumn), bottom - 15, ThumbEnd(axis, firstColumn), bottom);
    DrawScrollButton(left, bottom - 15, left + 15, bottom, ArrowLeft, left + 1, bottom - 14,
                     barsHeld && state == 5);
    DrawScrollButton(textRight - 15, bottom - 15, textRight, bottom, ArrowRight, textRight - 14, bottom - 14,
                     barsHeld && state == 6);
  }
  // With both bars shown, neither covers the bottom right corner, so it is filled separately.
  if (vertical && horizontal) DrawScrollTrack(right - 15, bottom - 15, right, bottom);
}

// ---- Messages ---------------------------------------------------------------

int Edit::HandleMessage(int code, int targetId, const void* p1, int p2) {
  switch (code) {
    case MsgEditSetText: return SetText(static_cast<const char*>(p1));
    case MsgEditGetText: {
      if (p1 == nullptr) return -1;
      std::string text = JoinLines(lines);
      // Writes through p1 despite its const type and copies the terminating zero too, hence the
      // one byte beyond MsgEditLength that the buffer needs.
      std::memcpy(const_cast<void*>(p1), text.c_str(), text.size() + 1);
      return 0;
    }
    case MsgEditInsert: return InsertText(static_cast<const char*>(p1));
    case MsgEditAddChoice: {
      bool added = choices.Add(static_cast<const char*>(p1));
      // A sixth choice brings the scroll bar, which narrows the box and fixes its height, so the
      // layout is worked out again.
      Move(0, 0, 0, 0);
      return added ? 0 : -1;
    }
    case MsgEditLength: return JoinedLength(lines);
    default: return Widget::HandleMessage(code, targetId, p1, p2);
  }
}

int Edit::SetText(const char* text) {
  selecting = false;
  bool whole = SplitText(text, MultiLine() ? kEditLineCapacity : 1, limit, &lines);
  needsRedraw = 1;
  Move(0, 0, 0, 0);
  // The caret and the scroll position stay where they were, within the new text.
  KeepCaretInText();
  firstLine = std::clamp(firstLine, 0, std::max(0, lineCount - visibleRows));
  firstColumn = std::clamp(firstColumn, 0, std::max(0, longestLine - visibleColumns));
  NotifyParent();
  return whole ? 0 : -1;
}

int Edit::InsertText(const char* text) {
  if (text == nullptr) return 0;
  int length = static_cast<int>(std::strlen(text));
  // All or nothing: with a limit of 10 and 8 bytes present, line breaks included, an insert of 3
  // bytes leaves the text untouched.
  if (JoinedLength(lines) + length > limit) return -1;
  KeepCaretInText();
  lines[cursorLine].insert(cursorColumn, text);
  cursorColumn += length;
  needsRedraw = 1;
  Move(0, 0, 0, 0);
  return 0;
}

void Edit::KeepCaretInText() {
  if (lines.empty()) lines.emplace_back();
  cursorLine = std::clamp(cursorLine, 0, static_cast<int>(lines.size()) - 1);
  cursorColumn = std::clamp(cursorColumn, 0, static_cast<int>(lines[cursorLine].size()));
  anchorLine = std::clamp(anchorLine, 0, static_cast<int>(lines.size()) - 1);
  anchorColumn = std::clamp(anchorColumn, 0, static_cast<int>(lines[anchorLine].size()));
}

void Edit::SetFocus(bool on) {
  if (on && state == 0) state = 1;
  else if (!on && state == 1) state = 0;
  else return;
  needsRedraw = 1;
}

void Edit::NotifyParent() {
  if ((style & kEditNotify) && parent) parent->Notify(EvNotify + id);
}

// ---- Input ------------------------------------------------------------------

void Edit::HandleInput(int hit) {
  SendCreatedOnce();
  bool free = mouseCaptured == 0, pressed = MousePressed();
  if (free && hit == HitSelf) {
    if (Editable() && InTextField(hit))
      MouseState.cursorShape = 1;
    else if (MouseState.cursorShape != 0 &&
             (!Editable() || MouseState.mouseX > screenTextRight || MouseState.mouseY > screenTextBottom))
      MouseState.cursorShape = 0;
  }
  if (free && pressed && state == 0 && hit == HitSelf && active == 0) PostMessage(this, MsgBringToFront);
  if (free && pressed && state == 0 && InTextField(hit)) {
    state = 1;
    needsRedraw = 1;
    if (!MultiLine()) ScrollToTheCutView();
  }
  if (free && pressed && state == 1 && !InTextField(hit)) {
    state = 0;
    needsRedraw = 1;
  }
  if (free && pressed && state == 1 && InTextField(hit)) PlaceCaretByMouse();
  if (free) TrackDragSelection(pressed && state == 1 && InTextField(hit));
  uint64_t serial = WidgetSerial(this);
  if (style & kEditDropDown) HandleDropDown(hit);
  if (!WidgetAlive(this, serial)) return;
  if (MultiLine() && !listOpen) HandleScrollBars(hit);
  HandleWheel(hit);
  if (mouseCaptured == 0 && state == 1 && KeysReach(this) && !OpenListByKey() && Editable()) HandleKeys();
}

bool Edit::OpenListByKey() {
  if (!(style & kEditDropDown) || TakeDropDownOpenKey(!Editable()) == 0) return false;
  OpenChoiceList(this, &choices, &listOpen);
  state = ChoiceOpen;
  needsRedraw = 1;
  return true;
}

// The list closed from the keyboard: the field keeps the focus, and a choice
// replaces the text as a choice with the mouse does.
void Edit::CloseListByKey(ChoiceOutcome outcome) {
  listOpen = false;
  ReleaseMouse();
  state = 1;
  RepaintScreen(this);
  if (outcome != ChoiceChosen) return;
  uint64_t serial = WidgetSerial(this);
  std::string chosen = choices.Highlighted();
  SetText(chosen.c_str());
  if (WidgetAlive(this, serial)) NotifyParent();
}

// The wheel scrolls a multi-line field under the pointer by three lines a notch.
void Edit::HandleWheel(int hit) {
  constexpr int kLinesPerNotch = 3;
  if (!MultiLine() || hit != HitSelf || mouseCaptured != 0 || MouseState.wheel == 0) return;
  int first = std::clamp(firstLine - kLinesPerNotch * MouseState.wheel, 0, std::max(0, lineCount - visibleRows));
  MouseState.wheel = 0;
  if (first == firstLine) return;
  firstLine = first;
  needsRedraw = 1;
}

// The caret to (line, column) within the text, the view following it.
void Edit::MoveCaretToLine(int line, int column) {
  cursorLine = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
  cursorColumn = std::clamp(column, 0, static_cast<int>(lines[cursorLine].size()));
  if (cursorLine < firstLine) firstLine = cursorLine;
  if (cursorLine - firstLine > visibleRows - 1) firstLine = cursorLine - std::max(0, visibleRows - 1);
  if (cursorColumn < firstColumn) firstColumn = cursorColumn;
  if (cursorColumn - firstColumn > visibleColumns) firstColumn = cursorColumn - visibleColumns;
  needsRedraw = 1;
}

// A single line shown cut in the middle turns, at the press that starts its
// editing, into the scrolled part in which the pressed character stays in its
// cell: the press on the start keeps the start shown, one on the end the end.
void Edit::ScrollToTheCutView() {
  int length = static_cast<int>(lines.empty() ? 0 : lines[0].size());
  if (length <= visibleColumns || visibleColumns <= 0) return;
  CutText shown = CutToColumns(lines[0], visibleColumns, CutKeep::Middle);
  int cell = std::clamp((MouseState.mouseX - clientLeft + 1) / kCell, 0, visibleColumns - 1);
  firstColumn = cell < shown.rightMark ? 0 : length - visibleColumns;
  firstLine = 0;
}

void Edit::PlaceCaretByMouse() {
  // Rounds to the nearer side of a character. Text starts 3 pixels in, so offsets 3 to 6 put the
  // caret before the first character and 7 to 10 after it.
  int column = (MouseState.mouseX - clientLeft + 1) / kCell + firstColumn;
  int line = std::max(0, (MouseState.mouseY - clientTop - 1) / kRow + firstLine);
  // A press below the last line goes to the last line, and the column is then limited to that
  // line's length.
  line = std::min(line, static_cast<int>(lines.size()) - 1);
  column = std::clamp(column, 0, static_cast<int>(lines[line].size()));
  if (column == cursorColumn && line == cursorLine) return;
  cursorColumn = column;
  cursorLine = line;
  if (cursorColumn < firstColumn) firstColumn = cursorColumn;
  needsRedraw = 1;
}

void Edit::HandleDropDown(int hit) {
  bool pressed = MousePressed(), released = MouseReleased();
  if (AwaitCloseRelease(&state, kClosedState, &holdUntilRelease)) return;
  if (ListOpen()) {
    bool changed = false;
    ChoiceOutcome byKey = KeysReach(this) ? choices.HandleKeys(&changed) : ChoiceStaysOpen;
    if (changed) needsRedraw = 1;
    if (byKey != ChoiceStaysOpen) {
      CloseListByKey(byKey);
      return;
    }
    bool onOwnButton = hit == HitSelf && MouseState.mouseX >= clientRight - 15;
    ChoiceOutcome outcome = choices.HandleOpen(ScreenChoiceBox(), &state, 0, onOwnButton, &changed);
    if (changed) needsRedraw = 1;
    if (outcome == ChoiceStaysOpen) return;
    listOpen = false;
    RepaintScreen(this);
    if (SettleClosedList(outcome, &state, kClosedState, &holdUntilRelease)) {
      uint64_t serial = WidgetSerial(this);
      std::string chosen = choices.Highlighted();
      SetText(chosen.c_str());
      if (WidgetAlive(this, serial)) NotifyParent();
    }
    return;
  }
  if (mouseCaptured != 0) return;
  bool onButton = hit == HitSelf && OnArrowButton();
  if (HandleOpenButton(this, &choices, &state, ChoiceOpen, onButton, pressed, released, &listOpen))
    needsRedraw = 1;
}

void Edit::HandleScrollBars(int hit) {
  int mx = MouseState.mouseX, my = MouseState.mouseY;
  ScrollAxis vertical = VerticalAxis(clientTop - top), horizontal = HorizontalAxis(clientLeft - left);
  if (drag != DragNone) {
    if (MouseReleased()) {
      ReleaseMouse();
      drag = DragNone;
      state = 0;
      needsRedraw = 1;
    } else if (MousePressed()) {
      int before = drag == DragLines ? firstLine : firstColumn;
      if (drag == DragLines)
        firstLine = DraggedFirst(vertical, my - dragStartY, dragStartFirst);
      else
        firstColumn = DraggedFirst(horizontal, mx - dragStartX, dragStartColumn);
      if ((drag == DragLines ? firstLine : firstColumn) != before) needsRedraw = 1;
    }
    return;
  }
  bool verticalShown = VerticalBarShown(), horizontalShown = HorizontalBarShown();
  bool inColumn = verticalShown && mx >= clientRight - 15 && mx <= clientRight;
  bool inRows = horizontalShown && my >= clientBottom - 15 && my <= clientBottom;
  bool onUp = inColumn && my >= clientTop && my <= clientTop + 15;
  bool onDown = inColumn && my >= screenTextBottom - 15 && my <= screenTextBottom;
  bool onLeft = inRows && mx >= clientLeft && mx <= clientLeft + 15;
  bool onRight = inRows && mx >= screenTextRight - 15 && mx <= screenTextRight;
  // A held button lets go at the release or when the mouse leaves it.
  bool held[4] = {onUp, onDown, onLeft, onRight};
  if (state >= 3 && state <= 6 && (!MousePressed() || !held[state - 3])) {
    state = 0;
    needsRedraw = 1;
  }
  if (mouseCaptured != 0 || !MousePressed() || hit != HitSelf) return;
  if (state == 0 && inColumn && OnThumb(vertical, firstLine, my)) {
    CaptureMouse(this);
    state = 7;
    drag = DragLines;
    dragStartY = my;
    dragStartFirst = firstLine;
  } else if (state == 0 && inRows && OnThumb(horizontal, firstColumn, mx)) {
    CaptureMouse(this);
    state = 8;
    drag = DragColumns;
    dragStartX = mx;
    dragStartColumn = firstColumn;
  } else if (onUp && (state == 0 || state == 3)) {
    if (firstLine > 0) --firstLine;
    state = 3;
  } else if (onDown && (state == 0 || state == 4)) {
    if (firstLine < lineCount - visibleRows) ++firstLine;
    state = 4;
  } else if (onLeft && (state == 0 || state == 5)) {
    if (firstColumn > 0) --firstColumn;
    state = 5;
  } else if (onRight && (state == 0 || state == 6)) {
    if (firstColumn < longestLine - visibleColumns) ++firstColumn;
    state = 6;
  } else {
    return;
  }
  needsRedraw = 1;
}

// The key is consumed only when the condition holds. That lets Backspace and Delete be tested
// twice, first within the line and then at its edge.
bool Edit::ConsumeIf(uint8_t scan, bool condition) {
  if (!KeyHeld(scan) || !condition) return false;
  ConsumeKey(scan);
  needsRedraw = 1;
  return true;
}

void Edit::HandleKeys() {
  KeepCaretInText();
  if (!ClipboardKeys()) return;
  SelectionKeys();
  CaretKeys();
  EditingKeys();
}

// ---- Selection and clipboard ------------------------------------------------

bool Edit::HasSelection() const {
  return selecting && (anchorLine != cursorLine || anchorColumn != cursorColumn);
}

void Edit::SelectionBounds(int* fromLine, int* fromColumn, int* toLine, int* toColumn) const {
  bool anchorFirst = anchorLine < cursorLine || (anchorLine == cursorLine && anchorColumn < cursorColumn);
  *fromLine = anchorFirst ? anchorLine : cursorLine;
  *fromColumn = anchorFirst ? anchorColumn : cursorColumn;
  *toLine = anchorFirst ? cursorLine : anchorLine;
  *toColumn = anchorFirst ? cursorColumn : anchorColumn;
}

// The selected text with its line breaks as the desktop writes them (LF).
std::string Edit::SelectedText() const {
  int l0, c0, l1, c1;
  SelectionBounds(&l0, &c0, &l1, &c1);
  if (l0 == l1) return lines[l0].substr(c0, c1 - c0);
  std::string text = lines[l0].substr(c0);
  for (int line = l0 + 1; line < l1; ++line) text += "\n" + lines[line];
  return text + "\n" + lines[l1].substr(0, c1);
}

void Edit::DeleteSelection() {
  int l0, c0, l1, c1;
  SelectionBounds(&l0, &c0, &l1, &c1);
  lines[l0] = lines[l0].substr(0, c0) + lines[l1].substr(c1);
  lines.erase(lines.begin() + l0 + 1, lines.begin() + l1 + 1);
  selecting = false;
  Move(0, 0, 0, 0);
  MoveCaretToLine(l0, c0);
  ScrollBack();
}

// Inserts text (lines joined with CR LF) at the caret, as much of it as the
// field's byte limit and line capacity take; the view follows the caret.
void Edit::InsertAtCaret(const std::string& text) {
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    size_t at = text.find("\r\n", start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  int room = limit - JoinedLength(lines);
  std::string tail = lines[cursorLine].substr(cursorColumn);
  lines[cursorLine].resize(cursorColumn);
  int line = cursorLine, column = cursorColumn;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      if (room < kLineBreakBytes || static_cast<int>(lines.size()) >= kEditLineCapacity) break;
      room -= kLineBreakBytes;
      lines.insert(lines.begin() + line + 1, std::string());
      ++line;
      column = 0;
    }
    std::string piece = pieces[i].substr(0, static_cast<size_t>(std::max(0, room)));
    room -= static_cast<int>(piece.size());
    lines[line] += piece;
    column += static_cast<int>(piece.size());
    if (piece.size() < pieces[i].size()) break;
  }
  lines[line] += tail;
  selecting = false;
  Move(0, 0, 0, 0);
  MoveCaretToLine(line, column);
}

// Copy, cut and paste; false when the widget is gone (a notified parent may close it).
bool Edit::ClipboardKeys() {
  ClipboardKey key = TakeClipboardKey();
  if (key == ClipboardKey::None) return true;
  if (key != ClipboardKey::Paste) {
    if (!HasSelection()) return true;
    CopyToClipboard(SelectedText());
    if (key == ClipboardKey::Copy) return true;
    DeleteSelection();
  } else {
    std::string text = ClipboardText(MultiLine());
    if (text.empty()) return true;
    if (HasSelection()) DeleteSelection();
    InsertAtCaret(text);
  }
  needsRedraw = 1;
  uint64_t serial = WidgetSerial(this);
  NotifyParent();
  return WidgetAlive(this, serial);
}

// Ctrl+A selects the whole text; Shift with a caret key starts or extends the
// selection, a caret key alone ends it.
void Edit::SelectionKeys() {
  constexpr uint8_t kScanA = 0x1E;
  if (CtrlHeld() && !AltHeld() && KeyHeld(kScanA)) {
    ConsumeKey(kScanA);
    int last = static_cast<int>(lines.size()) - 1;
    selecting = true;
    anchorLine = anchorColumn = 0;
    MoveCaretToLine(last, static_cast<int>(lines[last].size()));
    return;
  }
  bool moving = false;
  for (uint8_t scan : {kScanLeft, kScanRight, kScanUp, kScanDown, kScanHome, kScanEnd, kScanPageUp, kScanPageDown})
    moving = moving || KeyHeld(scan);
  if (!moving) return;
  if (!ShiftHeld()) {
    if (selecting) needsRedraw = 1;
    selecting = false;
  } else if (!selecting) {
    selecting = true;
    anchorLine = cursorLine;
    anchorColumn = cursorColumn;
  }
}

// A press on the text starts a selection at the caret (Shift keeps the one there
// is); the caret follows the held button, and the selection with it.
void Edit::TrackDragSelection(bool pressedOnText) {
  bool pressStart = pressedOnText && !wasPressed;
  wasPressed = MousePressed();
  if (!pressStart || (ShiftHeld() && selecting)) return;
  if (selecting) needsRedraw = 1;
  selecting = true;
  anchorLine = cursorLine;
  anchorColumn = cursorColumn;
}

// The selected part of line (shown in row) on a light blue ground, under the text.
void Edit::DrawSelection(int line, int row) {
  if (state != 1 || !HasSelection()) return;
  int l0, c0, l1, c1;
  SelectionBounds(&l0, &c0, &l1, &c1);
  if (line < l0 || line > l1) return;
  int from = line == l0 ? c0 : 0;
  int to = line == l1 ? c1 : static_cast<int>(lines[line].size());
  from = std::max(from, firstColumn) - firstColumn;
  to = std::min(to, firstColumn + visibleColumns) - firstColumn;
  if (to <= from) return;
  int y = top + 1 + kRow * row;
  FillRect(left + 3 + kCell * from, y, left + 2 + kCell * to, std::min(y + kRow - 1, textBottom - 1),
           PackColor(160, 200, 255));
}

// The keys that move the caret; they change no text.
void Edit::CaretKeys() {
  auto lineLength = [this] { return static_cast<int>(lines[cursorLine].size()); };
  auto keepColumnInLine = [this, &lineLength] {
    cursorColumn = std::min(cursorColumn, lineLength());
    if (cursorColumn < firstColumn) firstColumn = cursorColumn;
  };
  // Ctrl+Home and Ctrl+End to the text's start and end; PgUp and PgDn a page of lines.
  int last = static_cast<int>(lines.size()) - 1;
  int page = std::max(1, visibleRows);
  if (CtrlHeld() && ConsumeIf(kScanHome, true)) MoveCaretToLine(0, 0);
  if (CtrlHeld() && ConsumeIf(kScanEnd, true)) MoveCaretToLine(last, static_cast<int>(lines[last].size()));
  if (MultiLine() && ConsumeIf(kScanPageUp, true)) MoveCaretToLine(cursorLine - page, cursorColumn);
  if (MultiLine() && ConsumeIf(kScanPageDown, true)) MoveCaretToLine(cursorLine + page, cursorColumn);
  if (ConsumeIf(kScanLeft, cursorColumn > 0)) {
    --cursorColumn;
    if (cursorColumn < firstColumn) --firstColumn;
  }
  if (ConsumeIf(kScanRight, cursorColumn < lineLength())) {
    ++cursorColumn;
    if (cursorColumn - firstColumn > visibleColumns) ++firstColumn;
  }
  if (ConsumeIf(kScanUp, cursorLine > 0)) {
    --cursorLine;
    if (cursorLine < firstLine) --firstLine;
    keepColumnInLine();
  }
  if (ConsumeIf(kScanDown, cursorLine < static_cast<int>(lines.size()) - 1)) {
    ++cursorLine;
    if (cursorLine - firstLine > visibleRows - 1) ++firstLine;
    keepColumnInLine();
  }
  if (ConsumeIf(kScanHome, cursorColumn > 0)) cursorColumn = firstColumn = 0;
  if (ConsumeIf(kScanEnd, cursorColumn < lineLength())) {
    cursorColumn = lineLength();
    if (cursorColumn - firstColumn > visibleColumns) firstColumn = cursorColumn - visibleColumns;
  }
}

// Closes empty space left by a deletion, one column and one row at most per call. It needs the
// counts Move has just refreshed: a longest line of 14 with firstColumn 5 and 10 visible columns
// leaves only 9, so the view moves to 4.
void Edit::ScrollBack() {
  if (longestLine - firstColumn < visibleColumns && firstColumn > 0) --firstColumn;
  if (lineCount - firstLine < visibleRows && firstLine > 0) --firstLine;
}

// The keys that change the text, each followed by a notification. False when the
// widget is gone (a notified parent may close it).
bool Edit::EditingKeys() {
  uint64_t serial = WidgetSerial(this);
  auto changed = [this, serial] {
    selecting = false;
    NotifyParent();
    return WidgetAlive(this, serial);
  };
  // Backspace and Delete take a selection away; typing and Enter replace it.
  if (HasSelection() && (ConsumeIf(kScanBackspace, true) || ConsumeIf(kScanDelete, true))) {
    DeleteSelection();
    return changed();
  }
  if (HasSelection() && (TypedChar() != 0 || (MultiLine() && !CtrlHeld() && KeyHeld(kScanEnter))))
    DeleteSelection();
  std::string* line = &lines[cursorLine];
  int length = static_cast<int>(line->size());
  if (ConsumeIf(kScanBackspace, cursorColumn > 0)) {
    line->erase(cursorColumn - 1, 1);
    --cursorColumn;
    if (cursorColumn < firstColumn) --firstColumn;
    Move(0, 0, 0, 0);
    ScrollBack();
    if (!changed()) return false;
  } else if (ConsumeIf(kScanBackspace, cursorColumn == 0 && cursorLine > 0)) {
    int joinAt = static_cast<int>(lines[cursorLine - 1].size());
    lines[cursorLine - 1] += *line;
    lines.erase(lines.begin() + cursorLine);
    --cursorLine;
    cursorColumn = joinAt;
    Move(0, 0, 0, 0);
    if (cursorLine < firstLine) --firstLine;
    if (lineCount - firstLine < visibleRows && firstLine > 0) --firstLine;
    if (cursorColumn - firstColumn > visibleColumns) firstColumn = cursorColumn - visibleColumns;
    if (!changed()) return false;
  }
  line = &lines[cursorLine];
  length = static_cast<int>(line->size());
  if (ConsumeIf(kScanDelete, cursorColumn < length)) {
    line->erase(cursorColumn, 1);
    Move(0, 0, 0, 0);
    ScrollBack();
    if (!changed()) return false;
  } else if (ConsumeIf(kScanDelete,
                       cursorColumn == length && cursorLine < static_cast<int>(lines.size()) - 1)) {
    *line += lines[cursorLine + 1];
    lines.erase(lines.begin() + cursorLine + 1);
    Move(0, 0, 0, 0);
    if (lineCount - firstLine < visibleRows && firstLine > 0) --firstLine;
    if (!changed()) return false;
  }
  // Enter splits only while a line and its break fit.
  bool roomForLine =
      static_cast<int>(lines.size()) < kEditLineCapacity && JoinedLength(lines) + kLineBreakBytes <= limit;
  // Enter is a new line in a multi-line field (one that has room for it); with
  // Ctrl it presses the dialog's default button.
  if (MultiLine() && !CtrlHeld() && !roomForLine) ConsumeIf(kScanEnter, true);
  if (ConsumeIf(kScanEnter, MultiLine() && !CtrlHeld() && roomForLine)) {
    std::string tail = lines[cursorLine].substr(cursorColumn);
    lines[cursorLine].resize(cursorColumn);
    lines.insert(lines.begin() + cursorLine + 1, tail);
    ++cursorLine;
    cursorColumn = firstColumn = 0;
    Move(0, 0, 0, 0);
    if (cursorLine - firstLine > visibleRows - 1) ++firstLine;
    if (!changed()) return false;
  }
  uint8_t typed = TypedChar();
  if (typed != 0 && JoinedLength(lines) + 1 <= limit) {
    ConsumeChar();
    lines[cursorLine].insert(lines[cursorLine].begin() + cursorColumn, static_cast<char>(typed));
    ++cursorColumn;
    if (cursorColumn - firstColumn > visibleColumns) ++firstColumn;
    Move(0, 0, 0, 0);
    if (cursorLine - firstLine > visibleRows - 1) ++firstLine;
    needsRedraw = 1;
    if (!changed()) return false;
  }
  return true;
}
