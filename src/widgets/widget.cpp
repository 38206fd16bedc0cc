// The widget base: fields, the basic geometry rule, the tree operations, the
// active chain and the three per-frame passes.
//
// Callbacks run inside the passes and may add, remove or restack widgets there
// (a title click creates a menu on the Task inside the Task's own input pass).
// Every pass therefore walks a copy of the child list taken when it reaches a
// widget, and skips entries destroyed meanwhile: a child added during a pass is
// first served in the next one.
#include "widgets/widget.h"

#include <algorithm>
#include <unordered_map>

#include "graphics/primitives.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "widgets/task.h"

// While this is 1, hovering no longer resets the cursor shape and a press raises no widget.
int mouseCaptured = 0;

namespace {

// Remembered so that the owner's destructor can end the capture.
Widget* mouseCaptureOwner = nullptr;
// Serials are not reused, so a new widget at a freed address differs from the old one.
uint64_t nextSerial = 1;
// Every widget alive, with its serial.
std::unordered_map<const Widget*, uint64_t> liveWidgets;
// Whether the current repaint pass drew anything; RedrawTree clears it at the root.
bool painted = false;

// A pointer that can be checked after callbacks have run, without reading the widget it names.
struct WidgetRef {
  Widget* widget;
  uint64_t serial;
  bool Alive() const { return WidgetAlive(widget, serial); }
};

std::vector<WidgetRef> ChildrenNow(const Widget* widget) {
  std::vector<WidgetRef> refs;
  refs.reserve(widget->children.size());
  for (Widget* child : widget->children) refs.push_back({child, WidgetSerial(child)});
  return refs;
}

int16_t Short(int32_t value) {
  // Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void SetClip(int left, int top, int right, int bottom) {
  VideoState.clipLeft = Short(left);
  VideoState.clipTop = Short(top);
  VideoState.clipRight = Short(right);
  VideoState.clipBottom = Short(bottom);
}

void SetView(int left, int top, int right, int bottom) {
  VideoState.viewLeft = Short(left);
  VideoState.viewTop = Short(top);
  VideoState.viewRight = Short(right);
  VideoState.viewBottom = Short(bottom);
}

// Where a widget's own Draw paints: clipped to the parent's inner area, with the
// origin at the parent's client origin.
void ClipToParent(const Widget* widget) {
  // The root has no parent to clip to; RedrawTree has already set the full screen for it.
  if (widget->parent == nullptr) return;
  ClipToInner(widget->parent);
}

// The active chain below top: top's last child, its last child, and so on.
std::vector<WidgetRef> ChainBelow(const Widget* top) {
  std::vector<WidgetRef> chain;
  for (const Widget* at = top; at->childCount > 0;) {
    Widget* next = at->children.back();
    chain.push_back({next, WidgetSerial(next)});
    at = next;
  }
  return chain;
}

// Sets active on the chain below top and sends the matching event to each.
void MarkChain(const Widget* top, uint8_t active) {
  // The chain is collected before the first event, so callbacks that restack widgets do not change
  // who is visited; those destroyed are skipped.
  for (const WidgetRef& ref : ChainBelow(top)) {
    if (!ref.Alive()) continue;
    ref.widget->active = active;
    ref.widget->Notify(active ? EvActivated : EvDeactivated);
  }
}

// After a change of the parent's children: the parent repaints its subtree when
// it is on the active chain, else the whole screen is repainted.
void RepaintAfterChange(Widget* parent) {
  if (parent->active) {
    parent->HandleMessage(MsgRedraw);
  } else if (parent->task != nullptr) {
    static_cast<Widget*>(parent->task)->HandleMessage(MsgRedraw);
  }
}

// index and childCount mirror the children vector, so this must follow each insertion, removal or
// reordering.
void Renumber(Widget* parent) {
  for (size_t i = 0; i < parent->children.size(); ++i)
    parent->children[i]->index = static_cast<int32_t>(i);
  parent->childCount = static_cast<int32_t>(parent->children.size());
}

}  // namespace

// ---- The mouse as widgets read it ------------------------------------------

void CaptureMouse(Widget* owner) {
  mouseCaptured = 1;
  mouseCaptureOwner = owner;
}

void ReleaseMouse() {
  mouseCaptured = 0;
  mouseCaptureOwner = nullptr;
}

// Compares the whole button state, so a value such as 2 or 3 is neither pressed nor released.
bool MousePressed() { return MouseState.mouseButtons == 1; }
bool MouseReleased() { return MouseState.mouseButtons == 0; }

bool MouseInside(int left, int top, int right, int bottom) {
  int x = MouseState.mouseX, y = MouseState.mouseY;
  // All four edges belong to the rectangle. One clipped away to left > right contains no point.
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool KeysReach(const Widget* widget) { return widget->parent == nullptr || widget->parent->active != 0; }

// ---- Widget ---------------------------------------------------------------

Widget::Widget(WidgetCallback callback, int left, int top, int right, int bottom, int style,
               int id)
    : callback(callback), left(left), right(right), top(top), bottom(bottom), id(id),
      style(style), serial(nextSerial++) {
  liveWidgets[this] = serial;
}

Widget::~Widget() {
  if (mouseCaptureOwner == this) ReleaseMouse();
  liveWidgets.erase(this);
}

void Widget::Draw() {}

// Each edge has its own delta, so this moves and resizes. All zeros just places the widget anew
// after its parent changed.
void Widget::Move(int dLeft, int dTop, int dRight, int dBottom) {
  left += dLeft;
  top += dTop;
  right += dRight;
  bottom += dBottom;
  insetLeft = insetTop = insetRight = insetBottom = 0;
  PlaceInParent();
  // Children go last because they take their origin and clipping from the rectangles just set.
  MoveChildren();
}

void Widget::HandleInput(int hit) {
  SendCreatedOnce();
  ResetCursorShape(hit);
}

int Widget::HandleMessage(int code, int, const void*, int) {
  switch (code) {
    case MsgBringToFront:
      if (parent != nullptr) BringToFront(parent, index);
      return 0;
    case MsgClose:
      if (parent != nullptr) RemoveChild(parent, index);  // this widget is gone afterwards
      return 0;
    case MsgRedraw:
      // Only a flag: several requests before the next RedrawTree cost one painting.
      needsRedraw = 1;
      return 0;
    default:
      return 0;
  }
}

void Widget::Notify(int event) {
  if (callback != nullptr) callback(this, event);
}

void Widget::SendCreatedOnce() {
  if (state != -1) return;
  // Cleared before the callback, so a nested call cannot send EvCreated twice.
  state = 0;
  Notify(EvCreated);
}

void Widget::ResetCursorShape(int hit) {
  if (hit == HitSelf && mouseCaptured == 0 && MouseState.cursorShape != 0)
    MouseState.cursorShape = 0;
}

void Widget::BringToFrontOnPress(int hit) {
  // Posted, so the restacking waits for the message pass. Once the widget is active, a held button
  // posts nothing more.
  if (mouseCaptured == 0 && hit != HitNone && MousePressed() && active == 0)
    PostMessage(this, MsgBringToFront);
}

bool Widget::RouteToChild(int code, int targetId, const void* p1, int p2, int* result) {
  // Ids of 0 or below address no child, and the caller handles the message itself.
  if (targetId <= 0) return false;
  for (Widget* child : children) {
    if (child->id != targetId) continue;
    *result = child->HandleMessage(code, 0, p1, p2);
    // Leaves the loop at once, as the handler may have changed the child list being walked.
    return true;
  }
  return false;
}

void Widget::PlaceInParent() {
  int originX = parent ? parent->clientLeft : 0, originY = parent ? parent->clientTop : 0;
  // Positions are relative to the parent's client origin. With that at 100 and the parent's inner
  // right at 299, a child from 10 to 250 has client 110 to 350 and screen 110 to 299.
  clientLeft = screenLeft = left + originX;
  clientTop = screenTop = top + originY;
  clientRight = screenRight = right + originX;
  clientBottom = screenBottom = bottom + originY;
  if (parent == nullptr) return;
  screenLeft = std::max(screenLeft, parent->InnerLeft());
  screenRight = std::min(screenRight, parent->InnerRight());
  screenTop = std::max(screenTop, parent->InnerTop());
  screenBottom = std::min(screenBottom, parent->InnerBottom());
}

void Widget::MoveChildren() {
  for (const WidgetRef& ref : ChildrenNow(this))
    if (ref.Alive()) ref.widget->Move(0, 0, 0, 0);
}

bool WidgetAlive(const Widget* widget, uint64_t serial) {
  // The pointer serves only as a key and may already dangle.
  auto found = liveWidgets.find(widget);
  return found != liveWidgets.end() && found->second == serial;
}

// Reads the widget, so take the serial before any call that may destroy it.
uint64_t WidgetSerial(const Widget* widget) { return widget->serial; }

// ---- Tree operations --------------------------------------------------------

void AddChild(Widget* parent, Widget* child) {
  child->queueLength = 0;
  child->childCount = 0;
  child->state = -1;
  child->active = 0;
  child->parent = parent;
  // The task comes from the parent, which must therefore be in the tree already.
  child->task = parent->task;
  child->Move(0, 0, 0, 0);
  // The old chain is deactivated before the push; afterwards the walk along last children would
  // find the new child instead.
  if (parent->active) MarkChain(parent, 0);
  parent->children.push_back(child);
  Renumber(parent);
  if (parent->active) {
    parent->HandleMessage(MsgRedraw);
    child->active = 1;  // the new child gets no event
  } else {
    RepaintAfterChange(parent);
  }
}

void RemoveChild(Widget* parent, int index) {
  if (index < 0 || index >= parent->childCount || parent->childCount < 1) return;
  Widget* child = parent->children[index];
  while (child->childCount > 0) RemoveChild(child, child->childCount - 1);
  uint64_t serial = WidgetSerial(child);
  child->Notify(EvClosing);
  // A closing callback may already have removed the child itself.
  if (!WidgetAlive(child, serial)) return;
  // The child's destructor may run what adds children to parent (a menu's
  // choice opening notices), which can move the list: its place is found after.
  delete child;
  auto at = std::find(parent->children.begin(), parent->children.end(), child);
  if (at != parent->children.end()) parent->children.erase(at);
  Renumber(parent);
  if (parent->active) {
    MarkChain(parent, 1);
    parent->HandleMessage(MsgRedraw);
  } else {
    RepaintAfterChange(parent);
  }
}

void BringToFront(Widget* parent, int index) {
  // The last child is the front one, so for it there is nothing to do.
  if (index < 0 || index >= parent->childCount - 1) return;
  // Events frame the reordering: the old chain hears first, the new one after. Index 0 of A, B, C
  // gives B, C, A.
  if (parent->active) MarkChain(parent, 0);
  Widget* child = parent->children[index];
  parent->children.erase(parent->children.begin() + index);
  parent->children.push_back(child);
  Renumber(parent);
  if (parent->active) {
    MarkChain(parent, 1);
    parent->HandleMessage(MsgRedraw);
  } else {
    RepaintAfterChange(parent);
  }
}

void PostMessage(Widget* widget, int code) {
  // A full queue drops the message without telling the caller.
  if (widget == nullptr || widget->queueLength >= kQueueCapacity) return;
  widget->queue[widget->queueLength++] = code;
}

// ---- The passes -------------------------------------------------------------

void DispatchInput(Widget* widget, int inside) {
  uint64_t serial = WidgetSerial(widget);
  int taken = 0;
  std::vector<WidgetRef> children = ChildrenNow(widget);
  // Front to back: the last child is topmost, so where siblings overlap the front one takes the
  // mouse and the others get HitNone.
  for (auto ref = children.rbegin(); ref != children.rend(); ++ref) {
    if (!ref->Alive()) continue;
    Widget* child = ref->widget;
    // Asked beforehand, because the child may be destroyed while handling its input.
    bool modal = child->IsModal();
    if (taken == 0 && inside == 1 &&
        MouseInside(child->screenLeft, child->screenTop, child->screenRight, child->screenBottom)) {
      DispatchInput(child, 1);
      taken = 1;
    } else {
      DispatchInput(child, 0);
    }
    // Children behind a modal one get no input call at all, not even HitNone.
    if (modal) break;
  }
  if (!WidgetAlive(widget, serial)) return;
  // The widget comes after its children and learns whether one of them took the mouse.
  widget->HandleInput(inside == 0 ? HitNone : taken == 1 ? HitChild : HitSelf);
}

int ProcessMessages(Widget* widget) {
  uint64_t serial = WidgetSerial(widget);
  int result = widget->queueLength > 0 ? 1 : 0;
  // The length is read anew each round, so messages the widget posts to itself here are handled in
  // this loop. Slots are freed only at the end, so kQueueCapacity bounds it.
  for (int i = 0; i < widget->queueLength; ++i) {
    int code = widget->queue[i];
    widget->HandleMessage(code);
    if (!WidgetAlive(widget, serial)) return 1;
    // The Task outlives its MsgClose but has lost its children, so the remaining messages are
    // dropped.
    if (code == MsgClose && widget->parent == nullptr) {
      widget->queueLength = 0;  // the Task: emptied
      return 1;
    }
  }
  widget->queueLength = 0;
  for (const WidgetRef& ref : ChildrenNow(widget)) {
    // A child's message may have destroyed this widget too.
    if (!WidgetAlive(widget, serial)) return 1;
    if (ref.Alive() && ProcessMessages(ref.widget) == 1) result = 1;
  }
  return result;
}

void RedrawTree(Widget* widget) {
  if (widget->parent == nullptr) painted = false;
  uint64_t serial = WidgetSerial(widget);
  if (widget->needsRedraw == 1) {
    // Cleared before drawing, so a request made while painting survives for a later pass.
    widget->needsRedraw = 0;
    painted = true;
    if (widget->parent == nullptr) FullScreen();
    ClipToParent(widget);
    widget->Draw();
    FullScreen();
    if (widget->callback != nullptr) {
      // The callback paints over the widget's own drawing, within the inner area, and before the
      // children cover it.
      ClipToInner(widget);
      widget->Notify(EvPaint);
      FullScreen();
    }
    if (!WidgetAlive(widget, serial)) return;
    // The painting went over the children, so they must follow; later siblings then land on top of
    // earlier ones.
    for (Widget* child : widget->children) child->needsRedraw = 1;
  }
  for (const WidgetRef& ref : ChildrenNow(widget))
    if (ref.Alive()) RedrawTree(ref.widget);
}

bool RedrawTreePainted() { return painted; }

// ---- Drawing state ----------------------------------------------------------

void ClipToInner(const Widget* widget) {
  // The clip limits what is painted, while the view sets the origin; they differ where the client
  // area is partly hidden.
  SetClip(widget->InnerLeft(), widget->InnerTop(), widget->InnerRight(), widget->InnerBottom());
  SetView(widget->clientLeft, widget->clientTop, widget->clientRight, widget->clientBottom);
}

void FullScreen() {
  SetClip(0, 0, ScreenWidth() - 1, ScreenHeight() - 1);
  SetView(0, 0, ScreenWidth() - 1, ScreenHeight() - 1);
}

// Packed at each call, since the pixel value depends on the graphics mode being set.
uint32_t White() { return PackColor(255, 255, 255); }
uint32_t ShadowGrey() { return PackColor(128, 128, 128); }
uint32_t FaceGrey() { return PackColor(180, 180, 180); }
