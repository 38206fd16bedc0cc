// Menu: rows, highlight while pressed, choice on release, cancel on a press outside.
#include "widgets/menu.h"

#include <cstdlib>

#include "input/mouse.h"
#include "widgets/button.h"
#include "widgets/frame_drawing.h"
#include "widgets/menu_keys.h"
#include "widgets/text_copy.h"
#include "widgets/text_keys.h"

namespace {

constexpr int kRaised = 0, kSunken = 1;

}  // namespace

Menu::Menu(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
           int style, uint32_t colour)
    : Widget(callback, left, top, right, bottom, style, 0), colour(colour) {
  title = MenuTitleOpening();
  if (title != nullptr) titleSerial = WidgetSerial(title);
  openedByKey = MenuOpeningByKey();
  pointerX = MouseState.mouseX;
  pointerY = MouseState.mouseY;
  AddChild(parent, this);
}

Menu::~Menu() {
  for (int i = 0; i < itemCount; ++i) std::free(items[i]);
  itemCount = 0;
  if (closingByChoice && state > 0) Notify(EvNotify + state);
}

void Menu::Draw() {
  for (int i = 0; i < itemCount; ++i) {
    int rowTop = top + kMenuRowHeight * i;
    DrawBevelBox(left, rowTop, right, rowTop + kMenuRowHeight - 1, left + 3, rowTop + 1, items[i],
                 0, static_cast<int32_t>(FaceGrey()), state == i + 1 ? kSunken : kRaised);
  }
}

int Menu::RowAtMouse() const {
  for (int i = 0; i < itemCount; ++i) {
    int rowTop = top + kMenuRowHeight * i;
    if (MouseInside(left, rowTop, right, rowTop + kMenuRowHeight - 1)) return i;
  }
  return -1;
}

void Menu::HandleInput(int hit) {
  SendCreatedOnce();
  ResetCursorShape(hit);
  bool pressed = MousePressed(), released = MouseReleased();
  if (openedByKey && state == 0 && itemCount > 0) Highlight(1);
  openedByKey = false;
  // The highlight follows the pressed mouse whatever holds the capture; the row
  // is repainted in every frame the button is held over it.
  int row = RowAtMouse();
  if (pressed && row >= 0) {
    state = row + 1;
    armed = true;
    needsRedraw = 1;
  }
  if (mouseCaptured != 0) return;
  FollowPointer();
  if (released && state > 0 && !chosen && armed &&
      MouseInside(left, top + kMenuRowHeight * (state - 1), right, top + kMenuRowHeight * state - 1)) {
    chosen = true;
    PostMessage(this, MsgClose);
  }
  // A press outside closes without a choice; what was pressed there sees the
  // press too in this pass (the menu is not modal).
  if (pressed && !MouseInside(left, top, right, bottom)) {
    state = 0;
    chosen = false;
    PostMessage(this, MsgClose);
    return;
  }
  if (!chosen) HandleKeys();
}

void Menu::Highlight(int row) {
  if (state == row) return;
  state = row;
  needsRedraw = 1;
}

// The row under the pointer is highlighted once the pointer moves over it; a
// pointer that stays leaves a highlight the keys moved alone.
void Menu::FollowPointer() {
  int x = MouseState.mouseX, y = MouseState.mouseY;
  if (x == pointerX && y == pointerY) return;
  pointerX = x;
  pointerY = y;
  int row = RowAtMouse();
  if (row >= 0) Highlight(row + 1);
}

void Menu::HandleKeys() {
  if (KeyHeld(kScanDown)) {
    ConsumeKey(kScanDown);
    if (itemCount > 0) Highlight(state >= itemCount ? 1 : state + 1);
  }
  if (KeyHeld(kScanUp)) {
    ConsumeKey(kScanUp);
    if (itemCount > 0) Highlight(state <= 1 ? itemCount : state - 1);
  }
  if (KeyHeld(kScanEnter)) {
    ConsumeKey(kScanEnter);
    if (state > 0) {
      chosen = true;
      PostMessage(this, MsgClose);
      return;
    }
  }
  Button* owner = WidgetAlive(title, titleSerial) ? title : nullptr;
  for (uint8_t scan : {kScanEsc, kScanF10}) {
    if (!KeyHeld(scan)) continue;
    ConsumeKey(scan);
    CloseToTitle(nullptr);
    return;
  }
  for (uint8_t scan : {kScanLeft, kScanRight}) {
    if (!KeyHeld(scan)) continue;
    ConsumeKey(scan);
    if (owner != nullptr) CloseToTitle(NeighbourTitle(owner, scan == kScanLeft ? -1 : 1));
    return;
  }
  if (owner == nullptr || !AltHeld()) return;
  for (int scan = 1; scan < 128; ++scan) {
    Button* other = KeyHeld(static_cast<uint8_t>(scan)) ? TitleOfKey(owner->parent, static_cast<uint8_t>(scan)) : nullptr;
    if (other == nullptr) continue;
    ConsumeKey(static_cast<uint8_t>(scan));
    CloseToTitle(other == owner ? nullptr : other);
    return;
  }
}

// Closes without a choice; other, when given, opens its menu in the next frame.
void Menu::CloseToTitle(Button* other) {
  state = 0;
  chosen = false;
  PostMessage(this, MsgClose);
  RequestMenuTitle(other);
}

void Menu::Insert(const char* text, int at) {
  if (at < 0 || at > itemCount || itemCount >= kMenuRowCapacity) return;
  char* copy = CopyWidgetText(text);
  if (copy == nullptr) return;
  for (int i = itemCount; i > at; --i) items[i] = items[i - 1];
  items[at] = copy;
  ++itemCount;
  needsRedraw = 1;
}

void Menu::Delete(int at) {
  if (at < 0 || at >= itemCount) return;
  std::free(items[at]);
  for (int i = at; i + 1 < itemCount; ++i) items[i] = items[i + 1];
  items[--itemCount] = nullptr;
  needsRedraw = 1;
}

int Menu::HandleMessage(int code, int targetId, const void* p1, int p2) {
  switch (code) {
    case MsgMenuInsert:
      Insert(static_cast<const char*>(p1), p2);
      return 0;
    case MsgMenuDelete:
      Delete(p2);
      return 0;
    case MsgClose:
      // Only its own close after a release over a row is a choice.
      closingByChoice = chosen;
      Widget::HandleMessage(code, targetId, p1, p2);
      return 0;
    default:
      Widget::HandleMessage(code, targetId, p1, p2);
      return 0;
  }
}
