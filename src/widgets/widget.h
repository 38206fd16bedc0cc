// The common base of every element of the graphical editor's screen. Widgets form
// one tree rooted at the Task; once per frame the tree is offered the input
// (DispatchInput), drains the widgets' private message queues (ProcessMessages)
// and repaints what was marked (RedrawTree).
//
// Writing a widget class:
//   - derive from Widget, pass the common arguments to its constructor, and end
//     your own constructor with AddChild(parent, this): AddChild calls the
//     class's Move, which must already be the derived one;
//   - override Draw (painting with the widget's own left/top/right/bottom: the
//     origin is the parent's client origin), Move (or keep the basic rule),
//     HandleInput (begin with SendCreatedOnce) and HandleMessage (fall back to
//     Widget::HandleMessage for the common codes);
//   - never delete a widget yourself: RemoveChild (or MsgClose) destroys it.
#pragma once
#include <cstdint>
#include <vector>

class Widget;
class Task;

// The application's function told about events of a widget; the result is ignored.
using WidgetCallback = int (*)(Widget* widget, int event);

// Callback events (the second argument of WidgetCallback).
enum WidgetEvent : int {
  EvDeactivated = 1,  // left the active chain
  EvActivated = 2,    // is on the active chain again
  EvCreated = 3,      // first HandleInput after being added; the Task's before its first frame
  EvClosing = 4,      // just before RemoveChild destroys it (its children are gone)
  EvPaint = 5,        // after each Draw, clipped to the inner area, origin at the client origin
  EvInputTick = 6,    // start of every HandleInput of a Window
  EvButtonUp = 11,
  EvButtonDown = 12,
  EvNotify = 100,       // + id: a child with that id reports (a click, a change); a menu's choice
  EvDoubleClick = 200,  // + id: a List's current item was double-clicked
};

// Message codes (HandleMessage and the queue).
enum WidgetMessage : int {
  MsgBringToFront = 5,
  MsgClose = 6,
  MsgRedraw = 10,
  // 11-21: the class commands of List, Menu, Edit and Button.
};

// The hit state given to HandleInput.
enum HitState : int { HitNone = 0, HitChild = 1, HitSelf = 2 };

constexpr int kStyleModal = 512;   // bit 9: nothing behind the widget receives input
constexpr int kQueueCapacity = 100;

// Mouse capture: 1 while a widget has taken the mouse over (a window drag, a
// scroll-thumb drag, an open drop-down); every other widget then ignores presses.
extern int mouseCaptured;
// Takes the capture for the widget / lets it go. A widget destroyed while holding
// the capture releases it.
void CaptureMouse(Widget* owner);
void ReleaseMouse();

// The mouse as the toolkit reads it: pressed is the left button alone (button
// word 1), released no button at all (0); both buttons held is neither.
bool MousePressed();
bool MouseReleased();
bool MouseInside(int left, int top, int right, int bottom);  // edges inclusive

class Widget {
 public:
  // Stores the common arguments; the derived constructor ends with AddChild.
  Widget(WidgetCallback callback, int left, int top, int right, int bottom, int style, int id);
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  // Frees what the widget owns; never touches children (RemoveChild removes them first).
  virtual ~Widget();

  // Paints the widget; the origin is the parent's client origin and the clip is
  // the parent's inner area. The base paints nothing.
  virtual void Draw();
  // Adds the deltas to the rectangle and recomputes insets, client and visible
  // rectangles from the parent, then moves every child by (0, 0, 0, 0). The base
  // is the basic rule: no insets, the visible rectangle clamped to the parent's inner area.
  virtual void Move(int dLeft, int dTop, int dRight, int dBottom);
  // Once per input pass for every widget not shielded by a modal sibling.
  virtual void HandleInput(int hit);
  // Executes a message; the base handles MsgBringToFront, MsgClose and MsgRedraw.
  // p1 is usually a text or a buffer, p2 an index. The result is per message, 0 when none.
  virtual int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0);

  // Keyboard focus, beyond the mouse rules of the classes: whether the widget
  // can hold it (Tab stops at it), holds it, and taking or leaving it.
  virtual bool TakesFocus() const { return false; }
  virtual bool HasFocus() const { return false; }
  virtual void SetFocus(bool) {}

  // Sends the event to the callback, if there is one.
  void Notify(int event);
  // The inner area in screen coordinates: children are clamped to it and drawn clipped to it.
  int InnerLeft() const { return screenLeft + insetLeft; }
  int InnerTop() const { return screenTop + insetTop; }
  int InnerRight() const { return screenRight + insetRight; }
  int InnerBottom() const { return screenBottom + insetBottom; }
  bool IsModal() const { return (style & kStyleModal) != 0; }

  WidgetCallback callback;
  Task* task = nullptr;
  int32_t left, right, top, bottom;  // relative to the parent's client origin, inclusive
  int32_t screenLeft = 0, screenTop = 0, screenRight = -1, screenBottom = -1;  // visible, clamped
  int32_t insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  int32_t clientLeft = 0, clientTop = 0, clientRight = -1, clientBottom = -1;  // not clamped
  int32_t childCount = 0;
  int32_t index = -1;  // position in the parent's children
  int32_t queue[kQueueCapacity] = {};
  int32_t state = -1;  // class-specific; -1 until the created event is sent
  int32_t queueLength = 0;
  uint8_t needsRedraw = 0;
  uint8_t active = 0;
  int32_t id;
  int32_t style;
  std::vector<Widget*> children;  // stacking order: first bottom-most, last front-most
  Widget* parent = nullptr;

 protected:
  // The first HandleInput of a widget: state -1 becomes 0 and EvCreated is sent.
  void SendCreatedOnce();
  // A widget hit directly with no capture resets a non-zero cursor shape to the arrow.
  void ResetCursorShape(int hit);
  // A press on an inactive widget brings it to the front (posted, done in the message pass).
  void BringToFrontOnPress(int hit);
  // Routing by id: passes the message to the first direct child with that id and
  // stores its result; false when targetId is 0 or no child bears it.
  bool RouteToChild(int code, int targetId, const void* p1, int p2, int* result);
  // The basic rule's geometry step: visible and client rectangle from the
  // rectangle and the parent's client origin, with the visible one clamped.
  void PlaceInParent();
  void MoveChildren();

 private:
  friend bool WidgetAlive(const Widget* widget, uint64_t serial);
  friend uint64_t WidgetSerial(const Widget* widget);
  uint64_t serial;  // tells a live widget from a later one at the same address
};

// Keys reach a control only while the window holding it is on the active chain
// (the front dialog; not while a menu or a modal window is in front of it).
bool KeysReach(const Widget* widget);

// Tree operations.
void AddChild(Widget* parent, Widget* child);
void RemoveChild(Widget* parent, int index);
void BringToFront(Widget* parent, int index);
// Queues the code for the next message pass (target id 0, no parameters); codes
// beyond the queue's 100 are dropped.
void PostMessage(Widget* widget, int code);

// The three per-frame passes, called on the Task by the frame loop.
void DispatchInput(Widget* widget, int inside);
int ProcessMessages(Widget* widget);
void RedrawTree(Widget* widget);
// True when the last RedrawTree painted anything (the frame loop presents only then).
bool RedrawTreePainted();

// Whether a widget seen earlier still exists: callbacks may destroy widgets
// while a pass holds pointers to them.
bool WidgetAlive(const Widget* widget, uint64_t serial);
uint64_t WidgetSerial(const Widget* widget);

// The clip rectangle := the widget's inner area and the view origin := its client
// origin (what a widget's children and its EvPaint draw in); FullScreen undoes it.
void ClipToInner(const Widget* widget);
void FullScreen();

// Colours of the 3-D look, packed for the current mode.
uint32_t White();
uint32_t ShadowGrey();
uint32_t FaceGrey();
