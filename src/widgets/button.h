// Button: the push button. A raised face with a text or a picture that sinks
// while pressed, tells its own callback of presses and clicks and, optionally,
// its parent's callback of the click as 100 + id. A latching button stays down
// after a click until it is forced up (the menu-bar titles).
#pragma once
#include <cstdint>

#include "graphics/primitives.h"
#include "widgets/widget.h"

// Style bits.
constexpr int kButtonLatching = 1;    // stays down (state 2) after a click
constexpr int kButtonTextLeft = 2;    // text at left + 3
constexpr int kButtonTextRight = 4;   // text ending 3 pixels before the right edge
constexpr int kButtonBmp = 8;         // the text names a BMP picture drawn instead of text
constexpr int kButtonIcon = 16;       // the text names a 16-colour icon, white transparent
constexpr int kButtonNotify = 256;    // a click sends 100 + id to the parent's callback

// Messages.
constexpr int MsgButtonUp = 13;        // state 0, EvButtonUp
constexpr int MsgButtonDown = 14;      // state 1, EvButtonDown
constexpr int MsgButtonUpSilent = 15;  // state 0, no event (a latched title released)

// The states.
constexpr int kButtonStateUp = 0;
constexpr int kButtonStateHeld = 1;
constexpr int kButtonStateLatched = 2;

class Button : public Widget {
 public:
  // colour is the packed face colour; text is the caption, or the picture's file
  // name with kButtonBmp or kButtonIcon.
  Button(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
         const char* text, int style, int id, uint32_t colour);
  ~Button() override;

  void Draw() override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;

  bool ShowsPicture() const { return (style & (kButtonBmp | kButtonIcon)) != 0; }
  bool Latching() const { return (style & kButtonLatching) != 0; }
  // A push button takes the focus (a menu title does not): a press on it gives
  // it, a press elsewhere takes it away, Tab moves it; it shows as a dotted
  // rectangle, and Space clicks the focused button.
  bool TakesFocus() const override { return !Latching(); }
  bool HasFocus() const override { return focused; }
  void SetFocus(bool on) override;
  // A click from the keyboard: the events of a click with the mouse, in order.
  void Click();

  uint32_t colour;
  int32_t textX = 0, textY = 0;
  char* text = nullptr;           // the caption, when the button shows no picture
  ImageBlock* picture = nullptr;  // the loaded picture, null when missing or unreadable

 private:
  void SetState(int newState);
  void TrackFocus(int hit);

  bool focused = false;
};
