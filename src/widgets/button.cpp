// Button: drawing by its style, the press, slide-off and click rules, and the
// messages that force it up or down.
#include "widgets/button.h"

#include <cstdlib>
#include <cstring>

#include "graphics/font.h"
#include "graphics/images.h"
#include "widgets/frame_drawing.h"
#include "widgets/menu_keys.h"
#include "widgets/text_copy.h"
#include "widgets/text_keys.h"

namespace {

constexpr int kRaised = 0, kSunken = 1;

}  // namespace

// The BMP bit wins when both picture bits are set. The parent gets the button only after its
// caption or picture is in place.
Button::Button(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
               const char* text, int style, int id, uint32_t colour)
    : Widget(callback, left, top, right, bottom, style, id), colour(colour) {
  if (style & kButtonBmp) picture = LoadBmp(text ? text : "");
  else if (style & kButtonIcon) picture = LoadIcon(text ? text : "");
  else this->text = CopyWidgetText(text);
  AddChild(parent, this);
}

// The button owns both. The caption is released with free, so whatever replaces text must come
// from malloc.
Button::~Button() {
  std::free(text);
  FreeImage(picture);
}

void Button::Draw() {
  if (!ShowsPicture()) {
    int len = text ? static_cast<int>(std::strlen(text)) : 0;
    if (style & kButtonTextLeft) textX = left + 3;
    else if (style & kButtonTextRight) textX = right - 8 * len - 3;
    else textX = CentredTextX(left, right, len);
    textY = CentredTextY(top, bottom);
  }
  DrawBevelBox(left, top, right, bottom, 0, 0, nullptr, 0, static_cast<int32_t>(colour),
               state > 0 ? kSunken : kRaised);
  if (style & kButtonBmp) PutImage(left, top, picture);
  else if (style & kButtonIcon) PutImageKeyed(left, top, picture, White());
  else if (text != nullptr) DrawText(textX, textY, text, 0, 0, 1, 1);
  if (focused) DrawFocusMark(left + 2, top + 2, right - 2, bottom - 2);
}

void Button::SetFocus(bool on) {
  if (focused == on) return;
  focused = on;
  needsRedraw = 1;
}

void Button::TrackFocus(int hit) {
  if (TakesFocus() && MousePressed()) SetFocus(hit == HitSelf);
}

void Button::Click() {
  uint64_t serial = WidgetSerial(this);
  Notify(EvButtonDown);
  if (!WidgetAlive(this, serial)) return;
  if (Latching()) state = kButtonStateLatched;
  needsRedraw = 1;
  MenuTitleClicking(this);
  Notify(EvButtonUp);
  if (WidgetAlive(this, serial) && (style & kButtonNotify) && parent != nullptr) parent->Notify(EvNotify + id);
  MenuTitleClicking(nullptr);
}

void Button::SetState(int newState) {
  state = newState;
  needsRedraw = 1;
}

void Button::HandleInput(int hit) {
  SendCreatedOnce();
  if (mouseCaptured != 0) return;
  ResetCursorShape(hit);
  BringToFrontOnPress(hit);
  TrackFocus(hit);
  if (Latching()) {
    if (state == kButtonStateUp && MenuTitleKeys(this)) {
      Click();
      return;
    }
  } else if (focused && KeysReach(this) && state == kButtonStateUp && KeyHeld(kScanSpace)) {
    ConsumeKey(kScanSpace);
    ConsumeChar();
    Click();
    return;
  }
  bool pressed = MousePressed(), released = MouseReleased();
  if (hit == HitSelf && pressed && state == kButtonStateUp) {
    SetState(kButtonStateHeld);
    Notify(EvButtonDown);
  }
  // The mouse slid off while pressed: up again without an event; sliding back
  // while still pressed presses it again.
  if (hit != HitSelf && pressed && state == kButtonStateHeld) SetState(kButtonStateUp);
  if (hit == HitSelf && released && state == kButtonStateHeld) {
    if (style & kButtonLatching) state = kButtonStateLatched;
    else SetState(kButtonStateUp);
    MenuTitleClicking(this);
    Notify(EvButtonUp);
    if ((style & kButtonNotify) && parent != nullptr) parent->Notify(EvNotify + id);
    MenuTitleClicking(nullptr);
  }
}

// Forced changes skip the mouse checks and the parent's notification. The result is 0 for every
// code, as the base handler's own is dropped.
int Button::HandleMessage(int code, int targetId, const void* p1, int p2) {
  switch (code) {
    case MsgButtonUp:
      SetState(kButtonStateUp);
      Notify(EvButtonUp);
      return 0;
    case MsgButtonDown:
      SetState(kButtonStateHeld);
      Notify(EvButtonDown);
      return 0;
    case MsgButtonUpSilent:
      SetState(kButtonStateUp);
      return 0;
    default:
      Widget::HandleMessage(code, targetId, p1, p2);
      return 0;
  }
}
