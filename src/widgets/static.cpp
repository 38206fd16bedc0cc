// Static: drawing by style bits, activation, and routing by id.
#include "widgets/static.h"

#include <cstdlib>
#include <cstring>

#include "graphics/font.h"
#include "graphics/images.h"
#include "widgets/frame_drawing.h"
#include "widgets/text_copy.h"

namespace {

constexpr int kRaised = 0;

}  // namespace

Static::Static(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
               const char* text, int style, uint32_t colour)
    : Widget(callback, left, top, right, bottom, style, 0), colour(colour) {
  const char* name = text ? text : "";
  // The first matching bit decides what the text means: with the picture or icon bit it is a file
  // name and the text field stays null.
  if (style & kStaticPicture) picture = LoadBmp(name);
  else if (style & kStaticIcon) picture = LoadIcon(name);
  else if (style & (kStaticLabel | kStaticPanel | kStaticEtched)) this->text = CopyWidgetText(text);
  // Joining comes last: AddChild places the widget and requests a repaint.
  AddChild(parent, this);
}

Static::~Static() {
  std::free(text);
  FreeImage(picture);
}

void Static::PlaceText() {
  // A null text counts as length 0, so strlen is not reached with it.
  int len = text ? static_cast<int>(std::strlen(text)) : 0;
  textX = CentredTextX(left, right, len);
  textY = CentredTextY(top, bottom);
}

void Static::DrawPicture() {
  if (picture == nullptr) {
    FillRect(left, top, right, bottom, colour);
  } else if (style & kStaticPicture) {
    PutImage(left, top, picture);
  } else {
    PutImageKeyed(left, top, picture, White());
  }
}

void Static::DrawEtched() {
  if (right - 1 == left) DrawGrooveV(left, top, bottom - top + 1);
  if (bottom - 1 == top) DrawGrooveH(left, top, right - left + 1);
  // The frame needs at least 4 pixels each way, which a groove's 2-pixel side rules out. For left
  // 10, right 11 is a vertical groove and right 13 the narrowest frame.
  if (bottom - 3 >= top && right - 3 >= left) DrawEtchedBox(left, top, right, bottom, text);
}

void Static::Draw() {
  if (style & kStaticLabel) {
    PlaceText();
    FillRect(left, top, right, bottom, colour);
    if (text != nullptr) DrawText(textX, textY, text, 0, 0, 1, 1);
  }
  if (style & kStaticPanel) {
    PlaceText();
    DrawBevelBox(left, top, right, bottom, textX, textY, text, 0, static_cast<int32_t>(colour),
                 kRaised);
  }
  if (style & (kStaticPicture | kStaticIcon)) DrawPicture();
  if (style & kStaticEtched) DrawEtched();
}

void Static::HandleInput(int hit) {
  SendCreatedOnce();
  ResetCursorShape(hit);
  // A press over a child counts too, since only HitNone is refused.
  BringToFrontOnPress(hit);
}

int Static::HandleMessage(int code, int targetId, const void* p1, int p2) {
  int result = 0;
  if (RouteToChild(code, targetId, p1, p2, &result)) return result;
  // Only style 0 exactly takes this path. The parent's repaint marks its children through
  // needsRedraw and not by message, so the request does not bounce back.
  if (code == MsgRedraw && style == kStaticContainer) {
    // A transparent container paints nothing: its parent repaints what shows through.
    if (parent != nullptr) PostMessage(parent, MsgRedraw);
    return 0;
  }
  // MsgClose deletes this widget in here, so no member may be touched afterwards.
  Widget::HandleMessage(code, targetId, p1, p2);
  return 0;
}
