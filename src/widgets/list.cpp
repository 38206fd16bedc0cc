// The list box. As in Edit, rows, columns, caret and thumb come from the list's
// own rectangle; the clamped visible rectangle only decides, through the hit
// state, whether the mouse is over the list. So a list its parent cuts selects
// the row that is drawn under the mouse.
#include "widgets/list.h"

#include <algorithm>
#include <cstring>

#include "graphics/font.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "widgets/clipboard.h"
#include "widgets/cut_text.h"
#include "widgets/frame_drawing.h"
#include "widgets/text_keys.h"

namespace {

// Keeps a vector of strings and shows a window of it that starts at firstItem, with firstColumn
// scrolling the current item sideways. Move derives the geometry and itemCount from the items, the
// choices and the scroll position, so code that changes any of these calls Move(0, 0, 0, 0)
// afterwards. Draw reads the view coordinates, while the input handlers compare the mouse with the
// screen copies. HandleInput passes one frame through item presses, the drop-down, the scroll bar
// and the keys in that order, and they share state. A notified parent may destroy the list, so
// handlers check that it is alive before going on.
constexpr int kCell = 8, kRow = 16;
constexpr int kButton = 16;
constexpr int kChoiceBase = 10;  // the open choice list's states are 12, 13, 14 and 17
constexpr int kRowButtonHeld = kChoiceBase + ChoiceOpen;
constexpr int kClosedState = 10;  // the list was closed by a press; waits for the release
constexpr int kSunken = 1;

// A null text becomes an empty string. The limit must not be negative, since resize would take it
// as a huge size; the constructor ensures this for itemLimit.
std::string CutTo(const char* text, int limit) {
  std::string copy = text ? text : "";
  if (static_cast<int>(copy.size()) > limit) copy.resize(limit);
  return copy;
}

}  // namespace

List::List(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom, int style,
           int id, uint32_t colour, int itemLimit)
    : Widget(callback, left, top, right, bottom, style, id),
      colour(colour),
      itemLimit(std::max(0, itemLimit)) {
  AddChild(parent, this);
}

// ---- Geometry ---------------------------------------------------------------

void List::Move(int dLeft, int dTop, int dRight, int dBottom) {
  // The order matters: the row count decides whether a scroll bar takes 16 pixels off textRight,
  // and the row button, the choice box and the columns are then measured from textRight. Calling
  // with four zeros only recomputes.
  left += dLeft;
  top += dTop;
  right += dRight;
  bottom += dBottom;
  insetLeft = insetTop = insetRight = insetBottom = 0;
  itemCount = static_cast<int32_t>(items.size());
  // A list from 0 to 100 holds 99 / 16 = 6 whole rows.
  visibleRows = std::max(0, (bottom - top - 1) / kRow);
  textRight = visibleRows < itemCount ? right - kButton : right;
  // With top 10, firstItem 1 and current 3 the row starts at 42. A current item scrolled out of
  // view gives a position outside the list, so users of rowTop check CurrentInView first.
  rowTop = top + kRow * (current - firstItem);
  dropRight = choices.HasScrollBar() ? textRight - kButton : textRight;
  dropTop = rowTop + 18;
  rowEditRight = (style & kListDropDown) ? textRight - kButton : textRight;
  dropBottom = choices.BoxBottom(dropTop);
  visibleColumns = std::max(0, (rowEditRight - left - 1) / kCell);
  PlaceInParent();
  // The offset between view and screen coordinates is taken after PlaceInParent has placed the
  // list; the screen copies below are the view values shifted by it.
  int originX = clientLeft - left, originY = clientTop - top;
  screenTextRight = textRight + originX;
  screenRowTop = rowTop + originY;
  screenDropRight = dropRight + originX;
  screenDropTop = dropTop + originY;
  screenRowEditRight = rowEditRight + originX;
  screenDropBottom = dropBottom + originY;
  MoveChildren();
}

bool List::CurrentInView() const {
  return HasCurrent() && current - firstItem >= 0 && current - firstItem < visibleRows;
}

// These are the bounds DrawRowButton paints, in screen coordinates; the two must change together.
bool List::OnRowButton() const {
  return MouseInside(screenTextRight - 16, screenRowTop + 1, screenTextRight - 1, screenRowTop + 16);
}

ChoiceBox List::ScreenChoiceBox() const {
  return {clientLeft,           screenDropTop,       screenDropRight, screenDropBottom,
          screenTextRight - 16, screenTextRight - 1, screenTextRight};
}

// ---- Drawing ----------------------------------------------------------------

void List::Draw() {
  DrawBevelBox(left, top, textRight, bottom, 0, 0, nullptr, 0, White(), kSunken);
  if (CurrentInView()) FillRect(left + 1, rowTop + 1, textRight - 1, rowTop + 16, PackColor(0, 0, 255));
  if (ScrollBarShown()) DrawScrollBar();
  DrawItems();
  // Only a caret on a row in view is drawn: one scrolled away would land outside the list.
  // It stands on the blue bar, so it is white like the item's text.
  if (Editable() && state == 1 && CurrentInView() && cursorColumn >= firstColumn) {
    int x = (cursorColumn - firstColumn) * kCell + left + 2;
    DrawLine(x, rowTop + 3, x, rowTop + 13, White());
  }
  if ((style & kListDropDown) && CurrentInView()) DrawRowButton();
  if (state == 1) DrawFocusMark(left + 1, top + 1, textRight - 1, bottom - 1);
}

void List::SetFocus(bool on) {
  if (on && state == 0) state = 1;
  else if (!on && state == 1) state = 0;
  else return;
  needsRedraw = 1;
}

void List::DrawScrollBar() {
  ScrollAxis axis = Axis(0);
  DrawScrollTrack(right - 15, top, right, bottom);
  if (HasThumb(axis))
    DrawScrollThumb(right - 15, ThumbStart(axis, firstItem), right, ThumbEnd(axis, firstItem));
  DrawScrollButton(right - 15, top, right, top + 15, ArrowUp, right - 14, top + 1, state == 3);
  DrawScrollButton(right - 15, bottom - 15, right, bottom, ArrowDown, right - 14, bottom - 14, state == 4);
}

// Rows too long for the list show their cuts: rows that all begin alike keep
// their ends, where they differ, others their start and end; rows whose cuts
// would look alike the part where they differ; the current item while it is
// edited the part around the caret.
void List::DrawItems() {
  int otherColumns = std::max(0, (textRight - left - 1) / kCell);
  CutKeep keep = SharedStart(items) > 0 ? CutKeep::End : CutKeep::Middle;
  int count = static_cast<int>(items.size());
  for (int i = std::max(0, firstItem); i < count && i - firstItem < visibleRows; ++i) {
    const std::string& item = items[i];
    bool edited = i == current && Editable() && state == 1;
    CutText shown = edited ? ScrolledToColumns(item, firstColumn, visibleColumns, cursorColumn)
                           : CutRowApart(items, i, i == current ? visibleColumns : otherColumns,
                                         otherColumns, keep);
    // The current item stands on the blue bar: white text there, black elsewhere;
    // a greyed item in grey.
    uint32_t ink = i == current ? (greyed[i] ? PackColor(180, 180, 180) : White())
                                : (greyed[i] ? PackColor(128, 128, 128) : 0);
    DrawCutText(left + 3, top + 2 + kRow * (i - firstItem), shown, ink);
  }
}

void List::DrawRowButton() {
  bool held = state >= kRowButtonHeld && state <= kChoiceBase + ChoiceThumbHeld + 1;
  DrawScrollButton(textRight - 16, rowTop + 1, textRight - 1, rowTop + 16, ArrowDown, textRight - 15,
                   rowTop + 2, held);
  if (!ListOpen()) return;
  // The choices number their states from 0, so the list's offset is taken off here; HandleOpen
  // gets the same offset.
  choices.Draw({left, dropTop, dropRight, dropBottom, textRight - 16, textRight - 1, textRight},
               state - kChoiceBase);
}

// ---- Messages ---------------------------------------------------------------

int List::HandleMessage(int code, int targetId, const void* p1, int p2) {
  switch (code) {
    case MsgListInsert: return Insert(static_cast<const char*>(p1), p2);
    case MsgListDelete: return Delete(p2);
    case MsgListReplace: return Replace(static_cast<const char*>(p1), p2);
    case MsgListCopy:
      if (p1 == nullptr || p2 < 0 || p2 >= itemCount) return -1;
      std::memcpy(const_cast<void*>(p1), items[p2].c_str(), items[p2].size() + 1);
      return 0;
    case MsgListCurrent: return current;
    case MsgListSetCurrent:
      if (p2 < -1 || p2 >= itemCount) return -1;
      current = p2;
      KeepCaretInItem();
      Move(0, 0, 0, 0);
      return 0;
    case MsgListAddChoice: {
      bool added = choices.Add(static_cast<const char*>(p1));
      Move(0, 0, 0, 0);
      return added ? 0 : -1;
    }
    case MsgListClear: Clear(); return 0;
    case MsgListCount: return itemCount;
    case MsgListLength: return p2 >= 0 && p2 < itemCount ? static_cast<int>(items[p2].size()) : -1;
    case MsgListGreyItem:
      if (p2 < 0 || p2 >= itemCount) return -1;
      greyed[p2] = true;
      needsRedraw = 1;
      return 0;
    default: return Widget::HandleMessage(code, targetId, p1, p2);
  }
}

int List::Insert(const char* text, int at) {
  if (at < 0 || at > itemCount || itemCount >= kListItemCapacity) return -1;
  std::string item = CutTo(text, itemLimit);
  bool whole = !text || std::strlen(text) == item.size();
  items.insert(items.begin() + at, std::move(item));
  greyed.insert(greyed.begin() + at, false);
  needsRedraw = 1;
  Move(0, 0, 0, 0);
  return whole ? 0 : -1;
}

int List::Delete(int at) {
  if (at < 0 || at >= itemCount) return -1;
  items.erase(items.begin() + at);
  greyed.erase(greyed.begin() + at);
  needsRedraw = 1;
  Move(0, 0, 0, 0);
  if (current >= itemCount && current > 0) --current;
  if (current - firstItem < visibleRows && firstItem > 0) --firstItem;
  KeepCaretInItem();
  Move(0, 0, 0, 0);
  return 0;
}

int List::Replace(const char* text, int at) {
  if (at < 0 || at >= itemCount) return -1;
  items[at] = CutTo(text, itemLimit);
  bool whole = !text || std::strlen(text) == items[at].size();
  KeepCaretInItem();
  if (style & kListNotify) parent->Notify(EvNotify + id);
  return whole ? 0 : -1;
}

void List::Clear() {
  if (items.empty()) return;
  items.clear();
  greyed.clear();
  current = firstItem = 0;
  cursorColumn = firstColumn = 0;
  needsRedraw = 1;
  Move(0, 0, 0, 0);
}

void List::KeepCaretInItem() {
  int length = HasCurrent() ? static_cast<int>(items[current].size()) : 0;
  // The caret is clamped first because it bounds firstColumn. For an item of 3 characters, caret 8
  // and firstColumn 5 both become 3.
  cursorColumn = std::clamp(cursorColumn, 0, length);
  firstColumn = std::clamp(firstColumn, 0, cursorColumn);
}

// A selection change: geometry follows the current item, then the parent hears of it.
bool List::Notify100() {
  // The serial is read while the list surely exists. On a false result the caller must return
  // without touching a member.
  uint64_t serial = WidgetSerial(this);
  Move(0, 0, 0, 0);
  if ((style & kListNotify) && parent) parent->Notify(EvNotify + id);
  return WidgetAlive(this, serial);
}

// An edit of the current item reported to the parent.
bool List::Changed() {
  uint64_t serial = WidgetSerial(this);
  if ((style & kListNotify) && parent) parent->Notify(EvNotify + id);
  return WidgetAlive(this, serial);
}

// ---- Input ------------------------------------------------------------------

void List::HandleInput(int hit) {
  SendCreatedOnce();
  ResetCursorShape(hit);
  bool free = mouseCaptured == 0, pressed = MousePressed();
  bool inEditArea = hit == HitSelf && MouseInside(clientLeft, clientTop, screenRowEditRight, clientBottom);
  if (free && pressed && state == 0 && inEditArea) {
    state = 1;
    needsRedraw = 1;
  } else if (free && pressed && state == 1 && !inEditArea) {
    state = 0;
    needsRedraw = 1;
  }
  // The release after a press on an item arms the double click. A press held for a
  // single frame (a quick click with paced input) arms it too.
  if (free && hit == HitSelf && MouseReleased()) {
    if (clickState == 0 || clickState == 1) {
      clickState = 2;
    } else if (clickState == 3) {
      clickState = 0;
      lastClickX = lastClickY = 0;
    }
  }
  uint64_t serial = WidgetSerial(this);
  if (free && pressed && !HandleItemPress(hit)) return;
  if (style & kListDropDown) HandleDropDown(hit);
  if (!WidgetAlive(this, serial)) return;
  HandleScrollBar(hit);
  HandleWheel(hit);
  if (mouseCaptured == 0 && state == 1 && itemCount > 0 && KeysReach(this) && !OpenChoicesByKey()) HandleKeys();
}

// The wheel scrolls the list under the pointer by three rows a notch.
void List::HandleWheel(int hit) {
  constexpr int kRowsPerNotch = 3;
  if (hit != HitSelf || mouseCaptured != 0 || MouseState.wheel == 0) return;
  int first = std::clamp(firstItem - kRowsPerNotch * MouseState.wheel, 0, std::max(0, itemCount - visibleRows));
  MouseState.wheel = 0;
  if (first == firstItem) return;
  firstItem = first;
  Move(0, 0, 0, 0);
  needsRedraw = 1;
}

// The current item made item by a key, scrolled into view; the parent hears of it.
void List::SelectByKey(int item) {
  current = item;
  cursorColumn = firstColumn = 0;
  if (current < firstItem) firstItem = current;
  if (current - firstItem > visibleRows - 1) firstItem = current - std::max(0, visibleRows - 1);
  needsRedraw = 1;
  Notify100();
}

// PgUp and PgDn by a page, Ctrl+Home and Ctrl+End (in a read-only list Home
// and End too) to the first and last item. True when one acted.
bool List::PageKeys() {
  int page = std::max(1, visibleRows);
  bool toEnds = CtrlHeld() || !Editable();
  struct {
    uint8_t scan;
    bool allowed;
    int item;
  } keys[] = {
      {kScanPageUp, true, std::max(0, current - page)},
      {kScanPageDown, true, std::min(itemCount - 1, std::max(0, current + page))},
      {kScanHome, toEnds, 0},
      {kScanEnd, toEnds, itemCount - 1},
  };
  for (const auto& key : keys) {
    if (!key.allowed || !KeyHeld(key.scan)) continue;
    ConsumeKey(key.scan);
    if (key.item != current) SelectByKey(key.item);
    return true;
  }
  return false;
}

bool List::OpenChoicesByKey() {
  if (!(style & kListDropDown) || !CurrentInView() || TakeDropDownOpenKey(false) == 0) return false;
  OpenChoiceList(this, &choices, &listOpen);
  state = kRowButtonHeld;
  needsRedraw = 1;
  return true;
}

// The choices closed from the keyboard: the list keeps the focus, and a choice
// replaces the current item as a choice with the mouse does.
void List::CloseChoicesByKey(ChoiceOutcome outcome) {
  listOpen = false;
  ReleaseMouse();
  state = 1;
  if (task) static_cast<Widget*>(task)->HandleMessage(MsgRedraw);
  if (outcome != ChoiceChosen) return;
  uint64_t serial = WidgetSerial(this);
  std::string chosen = choices.Highlighted();
  Replace(chosen.c_str(), current);
  if (WidgetAlive(this, serial)) Changed();
}

// A press on the item area selects the row under it; the same pixel pressed again
// after a release is a double click on that row. False when the list is gone.
bool List::HandleItemPress(int hit) {
  if (hit != HitSelf || !MouseInside(clientLeft + 1, clientTop + 1, screenTextRight, clientBottom - 1))
    return true;
  int mx = MouseState.mouseX, my = MouseState.mouseY;
  // A press 40 pixels below the top gives 39 / 16 = row 2; with firstItem 5 that is item 7.
  int row = (my - clientTop - 1) / kRow;
  bool onItem = firstItem + row < itemCount;
  uint64_t serial = WidgetSerial(this);
  // A new pixel is a first click. It resets the caret and reports to the parent even if the row is
  // already current or lies below the last item.
  if (mx != lastClickX || my != lastClickY) {
    if (firstItem + row != current && onItem) current = firstItem + row;
    if (active == 0) PostMessage(this, MsgBringToFront);
    lastClickX = mx;
    lastClickY = my;
    clickState = 0;
    cursorColumn = firstColumn = 0;
    needsRedraw = 1;
    // An empty list has nothing to report.
    return itemCount == 0 || Notify100();
  }
  // Reached while the button stays down as well as on a second press. A held press goes 0 to 1,
  // the release makes it 2, and the next press at this pixel makes it 3 and reports once, since 3
  // matches neither branch.
  if (clickState == 0) {
    clickState = 1;
  } else if (clickState == 2) {
    clickState = 3;
    // Only a row that holds the current item can be double-clicked.
    if (onItem && firstItem + row == current && parent) parent->Notify(EvDoubleClick + id);
  }
  return WidgetAlive(this, serial);
}

void List::HandleDropDown(int hit) {
  bool pressed = MousePressed(), released = MouseReleased();
  if (AwaitCloseRelease(&state, kClosedState, &holdUntilRelease)) return;
  if (ListOpen()) {
    bool changed = false;
    ChoiceOutcome byKey = KeysReach(this) ? choices.HandleKeys(&changed) : ChoiceStaysOpen;
    if (changed) needsRedraw = 1;
    if (byKey != ChoiceStaysOpen) {
      CloseChoicesByKey(byKey);
      return;
    }
    bool onOwnButton = hit == HitSelf && OnRowButton();
    ChoiceOutcome outcome = choices.HandleOpen(ScreenChoiceBox(), &state, kChoiceBase, onOwnButton, &changed);
    if (changed) needsRedraw = 1;
    if (outcome == ChoiceStaysOpen) return;
    listOpen = false;
    if (task) static_cast<Widget*>(task)->HandleMessage(MsgRedraw);
    // A choice keeps its press until the release, which so selects no row either.
    if (SettleClosedList(outcome, &state, kClosedState, &holdUntilRelease)) {
      uint64_t serial = WidgetSerial(this);
      std::string chosen = choices.Highlighted();
      Replace(chosen.c_str(), current);
      if (WidgetAlive(this, serial)) Changed();
    }
    return;
  }
  if (mouseCaptured != 0 || itemCount == 0) return;
  bool onButton = hit == HitSelf && CurrentInView() && OnRowButton();
  if (HandleOpenButton(this, &choices, &state, kRowButtonHeld, onButton, pressed, released, &listOpen))
    needsRedraw = 1;
}

void List::HandleScrollBar(int hit) {
  int my = MouseState.mouseY;
  ScrollAxis axis = Axis(clientTop - top);
  int before = firstItem;
  if (dragging) {
    if (MouseReleased()) {
      ReleaseMouse();
      dragging = false;
      state = 0;
      needsRedraw = 1;
    } else if (MousePressed()) {
      firstItem = DraggedFirst(axis, my - dragStartY, dragStartFirst);
    }
  } else {
    bool inColumn = MouseState.mouseX >= clientRight - 15 && MouseState.mouseX <= clientRight;
    bool onUp = inColumn && my >= clientTop && my <= clientTop + 15;
    bool onDown = inColumn && my >= clientBottom - 15 && my <= clientBottom;
    if ((state == 3 && (!MousePressed() || !onUp)) || (state == 4 && (!MousePressed() || !onDown))) {
      state = 0;
      needsRedraw = 1;
    }
    if (mouseCaptured != 0 || !MousePressed() || hit != HitSelf || !ScrollBarShown()) return;
    if (state == 0 && inColumn && OnThumb(axis, firstItem, my)) {
      CaptureMouse(this);
      dragging = true;
      state = 7;
      dragStartY = my;
      dragStartFirst = firstItem;
      needsRedraw = 1;
    } else if (onUp && (state == 0 || state == 3)) {
      if (firstItem > 0) --firstItem;
      state = 3;
      needsRedraw = 1;
    } else if (onDown && (state == 0 || state == 4)) {
      if (firstItem < itemCount - visibleRows) ++firstItem;
      state = 4;
      needsRedraw = 1;
    }
  }
  if (firstItem != before) {
    Move(0, 0, 0, 0);
    needsRedraw = 1;
  }
}

bool List::ConsumeIf(uint8_t scan, bool condition) {
  // A key whose condition fails is not consumed, so Left at column 0 stays held for other readers.
  if (!KeyHeld(scan) || !condition) return false;
  ConsumeKey(scan);
  needsRedraw = 1;
  return true;
}

// Copy, cut and paste on the current item; false when the list is gone.
bool List::ClipboardKeys() {
  ClipboardKey key = TakeClipboardKey();
  if (key == ClipboardKey::None || !HasCurrent()) return true;
  if (key != ClipboardKey::Paste) CopyToClipboard(items[current]);
  if (key == ClipboardKey::Copy || !Editable()) return true;
  if (key == ClipboardKey::Cut) {
    items[current].clear();
    cursorColumn = firstColumn = 0;
  } else {
    std::string text = ClipboardText(false);
    text.resize(std::min(text.size(), static_cast<size_t>(std::max(0, itemLimit - static_cast<int>(items[current].size())))));
    if (text.empty()) return true;
    KeepCaretInItem();
    items[current].insert(cursorColumn, text);
    cursorColumn += static_cast<int>(text.size());
    if (cursorColumn - firstColumn > visibleColumns) firstColumn = cursorColumn - visibleColumns;
  }
  needsRedraw = 1;
  return Changed();
}

void List::HandleKeys() {
  uint64_t serial = WidgetSerial(this);
  if (!ClipboardKeys() || PageKeys() || !WidgetAlive(this, serial)) return;
  if (ConsumeIf(kScanUp, current > 0 && current < itemCount)) {
    --current;
    cursorColumn = firstColumn = 0;
    if (current < firstItem) --firstItem;
    if (!Notify100()) return;
  }
  if (ConsumeIf(kScanDown, current < itemCount - 1)) {
    ++current;
    cursorColumn = firstColumn = 0;
    if (current - firstItem > visibleRows - 1) ++firstItem;
    if (!Notify100()) return;
  }
  // The editing keys work on an existing current item only; a notified parent may
  // change the items, so each key looks at the item afresh.
  auto ready = [this] {
    if (!Editable() || !HasCurrent()) return false;
    KeepCaretInItem();
    return true;
  };
  auto length = [this] { return static_cast<int>(items[current].size()); };
  if (!ready()) return;
  if (ConsumeIf(kScanLeft, cursorColumn > 0)) {
    --cursorColumn;
    if (cursorColumn < firstColumn) --firstColumn;
  }
  if (ConsumeIf(kScanRight, cursorColumn < length())) {
    ++cursorColumn;
    if (cursorColumn - firstColumn > visibleColumns) ++firstColumn;
  }
  if (ConsumeIf(kScanHome, cursorColumn > 0)) cursorColumn = firstColumn = 0;
  if (ConsumeIf(kScanEnd, cursorColumn < length())) {
    cursorColumn = length();
    if (cursorColumn - firstColumn > visibleColumns) firstColumn = cursorColumn - visibleColumns;
  }
  if (ConsumeIf(kScanBackspace, cursorColumn > 0)) {
    items[current].erase(cursorColumn - 1, 1);
    --cursorColumn;
    if (cursorColumn < firstColumn) --firstColumn;
    if (length() - firstColumn < visibleColumns && firstColumn > 0) --firstColumn;
    if (!Changed() || !ready()) return;
  }
  if (ConsumeIf(kScanDelete, cursorColumn < length())) {
    items[current].erase(cursorColumn, 1);
    if (length() - firstColumn < visibleColumns && firstColumn > 0) --firstColumn;
    if (!Changed() || !ready()) return;
  }
  uint8_t typed = TypedChar();
  if (typed != 0 && length() + 1 <= itemLimit) {
    ConsumeChar();
    items[current].insert(items[current].begin() + cursorColumn, static_cast<char>(typed));
    ++cursorColumn;
    if (cursorColumn - firstColumn > visibleColumns) ++firstColumn;
    needsRedraw = 1;
    Changed();
  }
}
