// Window: geometry with the title bar inset, the zones of its frame, moving and
// resizing with a rubber-band outline.
#include "widgets/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/primitives.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "widgets/dialog_keys.h"
#include "widgets/frame_drawing.h"
#include "widgets/task.h"

namespace {

// What the drag outline covered, so that the next frame can put it back: entries
// (x, y, colour) in the parent's view coordinates, ended by an x of -1. Only
// pixels inside the clip rectangle are kept, so an outline never needs more
// than the screen's perimeter, which fits.
constexpr int kRubberBandValues = 9000;
PixelRecordList rubberBand[kRubberBandValues] = {-1};

// Only forgets the recorded pixels and leaves the screen as it is; RestoreRubberBand is the one
// that puts them back.
void EmptyRubberBand() { rubberBand[0] = -1; }

// The entries are view coordinates, so this needs the view in force when they were recorded.
// Emptying the list afterwards makes a second call do nothing.
void RestoreRubberBand() {
  for (int i = 0; i + 2 < kRubberBandValues && rubberBand[i] != -1; i += 3)
    PutPixel(rubberBand[i], rubberBand[i + 1], static_cast<uint32_t>(rubberBand[i + 2]));
  EmptyRubberBand();
}

// One pixel of the outline in view coordinates, recorded first; pixels outside
// the clip rectangle are neither drawn nor recorded.
void PlotRecorded(int x, int y, int* used) {
  int sx = x + VideoState.viewLeft, sy = y + VideoState.viewTop;
  if (sx < VideoState.clipLeft || sx > VideoState.clipRight || sy < VideoState.clipTop ||
      sy > VideoState.clipBottom || sx < 0 || sy < 0 || sx >= ScreenWidth() || sy >= ScreenHeight())
    return;
  // Room is needed for three values and the ending -1, so 2999 pixels fit. A pixel beyond that is
  // not drawn either, as it could not be put back.
  if (*used + 4 > kRubberBandValues) return;
  rubberBand[*used] = x;
  rubberBand[*used + 1] = y;
  // The old colour must be read before the outline's pixel overwrites it.
  rubberBand[*used + 2] = static_cast<int32_t>(GetPixel(x, y));
  rubberBand[*used + 3] = -1;
  *used += 3;
  PutPixel(x, y, 0);
}

// The clip rectangle in view coordinates, to walk only the visible part of a line.
void ClipInView(int* x0, int* y0, int* x1, int* y1) {
  *x0 = VideoState.clipLeft - VideoState.viewLeft;
  *y0 = VideoState.clipTop - VideoState.viewTop;
  *x1 = VideoState.clipRight - VideoState.viewLeft;
  *y1 = VideoState.clipBottom - VideoState.viewTop;
}

// Starts a new list, so the previous outline must already have been restored. Each pixel must be
// recorded once only: a second record would save the outline's own colour, and restoring in order
// would leave that on the screen.
void DrawOutlineRecorded(int left, int top, int right, int bottom) {
  int used = 0;
  EmptyRubberBand();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int cl, ct, cr, cb;
  ClipInView(&cl, &ct, &cr, &cb);
  for (int x = std::max(left, cl); x <= std::min(right, cr); ++x) {
    PlotRecorded(x, top, &used);
    // An outline one pixel high has a single row, which must not be plotted twice.
    if (bottom != top) PlotRecorded(x, bottom, &used);
  }
  // The rows above already hold the corners, so the columns run from top + 1 to bottom - 1.
  for (int y = std::max(top + 1, ct); y <= std::min(bottom - 1, cb); ++y) {
    PlotRecorded(left, y, &used);
    if (right != left) PlotRecorded(right, y, &used);
  }
}

// The copy belongs to the window and is released with std::free, hence malloc here. The result is
// null for a null text or when memory runs out.
char* CopyTitle(const char* text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

bool Between(int value, int low, int high) { return value >= low && value <= high; }

// Which of left, top, right, bottom each mode moves.
struct ModeEdges {
  bool left, top, right, bottom;
};
ModeEdges EdgesOf(int mode) {
  switch (mode) {
    case DragMove: return {true, true, true, true};
    case DragTop: return {false, true, false, false};
    case DragBottom: return {false, false, false, true};
    case DragLeft: return {true, false, false, false};
    case DragRight: return {false, false, true, false};
    case DragTopLeft: return {true, true, false, false};
    case DragTopRight: return {false, true, true, false};
    case DragBottomLeft: return {true, false, false, true};
    case DragBottomRight: return {false, false, true, true};
    default: return {false, false, false, false};
  }
}

}  // namespace

Window::Window(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
               const char* title, int style, int32_t colour)
    : Widget(callback, left, top, right, bottom, style, 0), colour(colour),
      title(CopyTitle(title)) {
  AddChild(parent, this);
}

Window::~Window() { std::free(title); }

void Window::SetTitle(const char* text) {
  std::free(title);
  title = CopyTitle(text);
  needsRedraw = 1;
}

void Window::Draw() {
  DrawWindowFrame(left, top, right, bottom, title, colour, 1, active);
}

// Shifts the edges, which are relative to the parent's client area, then derives everything else
// from them. The client edges stay unclipped, while the screen edges are cut to the parent's inner
// area.
void Window::Move(int dLeft, int dTop, int dRight, int dBottom) {
  left += dLeft;
  top += dTop;
  right += dRight;
  bottom += dBottom;
  // An earlier Move may have shortened the insets and borderTop for a clipped window, so they
  // start again from their full sizes.
  insetLeft = 4;
  insetTop = 20;
  insetRight = -5;
  insetBottom = -5;
  borderTop = 4;
  int originX = parent ? parent->clientLeft : 0, originY = parent ? parent->clientTop : 0;
  clientLeft = left + 4 + originX;
  clientTop = top + 20 + originY;
  clientRight = right - 5 + originX;
  clientBottom = bottom - 5 + originY;
  screenLeft = left + originX;
  screenTop = top + originY;
  screenRight = right + originX;
  screenBottom = bottom + originY;
  if (parent != nullptr) {
    int pl = parent->InnerLeft(), pt = parent->InnerTop(), pr = parent->InnerRight(),
        pb = parent->InnerBottom();
    // Must come before screenTop is clipped below, since it needs the true top. With screenTop 50
    // and the parent's inner top at 52, borderTop becomes 2 and the border still ends at 54.
    if (pt > screenTop) borderTop = std::max(screenTop + borderTop - pt, 0);
    if (pl > screenLeft) {
      // The inset shrinks by what is cut off, so the inner edge stays in place: screenLeft 100,
      // inset 4 and a limit of 102 give inset 2, and 102 + 2 is still 104. A border cut off
      // entirely gets inset 0.
      insetLeft = std::max(screenLeft + insetLeft - pl, 0);
      screenLeft = pl;
    }
    if (pr < screenRight) {
      insetRight = std::min(screenRight + insetRight - pr, 0);
      screenRight = pr;
    }
    if (pt > screenTop) {
      insetTop = std::max(screenTop + insetTop - pt, 0);
      screenTop = pt;
    }
    if (pb < screenBottom) {
      insetBottom = std::min(screenBottom + insetBottom - pb, 0);
      screenBottom = pb;
    }
  }
  // Comes last because a child window's own Move reads the client origin and inner edges set here.
  MoveChildren();
}

// The top border takes the first borderTop rows and the title bar the rest down to the inner top.
// With screenLeft 100, screenTop 50, inner left 104 and inner top 70, (200, 52) gives DragTop,
// (200, 60) DragMove, (101, 60) DragLeft and (101, 52) DragTopLeft.
int Window::ZoneAt(int mx, int my) const {
  int l = InnerLeft(), r = InnerRight(), b = InnerBottom();
  int t4 = screenTop + borderTop, t20 = InnerTop();
  bool across = Between(mx, l, r), leftBorder = mx >= screenLeft && mx < l,
       rightBorder = mx > r && mx <= screenRight;
  bool side = Between(my, t4, b), topBorder = my >= screenTop && my < t4,
       bottomBorder = my > b && my <= screenBottom;
  int mode = DragNone;
  if (across && my >= t4 && my < t20) mode = DragMove;
  if (!Resizable()) return mode;
  if (across && topBorder) mode = DragTop;
  if (across && bottomBorder) mode = DragBottom;
  if (leftBorder && side) mode = DragLeft;
  if (rightBorder && side) mode = DragRight;
  if (leftBorder && topBorder) mode = DragTopLeft;
  if (rightBorder && topBorder) mode = DragTopRight;
  if (leftBorder && bottomBorder) mode = DragBottomLeft;
  if (rightBorder && bottomBorder) mode = DragBottomRight;
  return mode;
}

// Does not test the window's outer edges, so the caller must know that the mouse is on the window;
// HandleInput asks only on HitSelf. The borders of a fixed-size window give -1, which leaves the
// cursor unchanged.
int Window::ShapeAt(int mx, int my) const {
  int l = InnerLeft(), r = InnerRight(), b = InnerBottom(), t4 = screenTop + borderTop;
  int shape = -1;
  if (Between(mx, l, r) && Between(my, t4, b)) shape = 0;
  if (!Resizable()) return shape;
  if ((my < t4 || my > b) && Between(mx, l, r)) shape = 2;
  if ((mx < l || mx > r) && Between(my, t4, b)) shape = 3;
  if ((mx < l && my < t4) || (mx > r && my > b)) shape = 4;
  if ((mx < l && my > b) || (mx > r && my < t4)) shape = 5;
  return shape;
}

void Window::DragDeltas(int mx, int my, int deltas[4]) const {
  ModeEdges edges = EdgesOf(state);
  // Measured from the press and not from the last tick, so the window's edges must stay unchanged
  // until the release.
  int dx = mx - pressX, dy = my - pressY;
  deltas[0] = edges.left ? dx : 0;
  deltas[1] = edges.top ? dy : 0;
  deltas[2] = edges.right ? dx : 0;
  deltas[3] = edges.bottom ? dy : 0;
  if (state != DragMove) {
    // Each moving edge stops where the window would become smaller than the
    // minimum (or than it already is, for a window made smaller).
    int minWidth = std::min(kMinWindowSide, right - left + 1);
    int minHeight = std::min(kMinWindowSide, bottom - top + 1);
    // For left 10 and right 109 the width is 100, so the left edge may go right by at most 60 and
    // the right edge left by at most 60.
    if (edges.left) deltas[0] = std::min(deltas[0], right - left + 1 - minWidth);
    if (edges.right) deltas[2] = std::max(deltas[2], minWidth - (right - left + 1));
    if (edges.top) deltas[1] = std::min(deltas[1], bottom - top + 1 - minHeight);
    if (edges.bottom) deltas[3] = std::max(deltas[3], minHeight - (bottom - top + 1));
  }
  // The top never goes above the parent's inner top: the title bar stays reachable.
  if (edges.top && parent != nullptr) {
    // The change of top that brings it level with the parent's inner top, converted from screen to
    // client coordinates.
    int lowest = parent->InnerTop() - parent->clientTop - top;
    if (deltas[1] < lowest) {
      // A move must keep its height, so the bottom gets the same correction: with both deltas at
      // -25 and a limit of -15, both end at -15.
      if (state == DragMove) deltas[3] += lowest - deltas[1];
      deltas[1] = lowest;
    }
  }
}

void Window::ShowOutline(int mx, int my) {
  if (parent != nullptr) ClipToInner(parent);
  // The old outline has to go before a new one is recorded, or its pixels would be saved as
  // background.
  RestoreRubberBand();
  // An edge drag looks only at its own axis: moving the mouse sideways while dragging the top
  // shows no outline.
  bool still = state == DragTop || state == DragBottom ? my == pressY
               : state == DragLeft || state == DragRight ? mx == pressX
                                                          : mx == pressX && my == pressY;
  if (!still) {
    int d[4];
    DragDeltas(mx, my, d);
    DrawOutlineRecorded(left + d[0], top + d[1], right + d[2], bottom + d[3]);
  }
  FullScreen();
  MarkScreenChanged();
}

void Window::EndDrag(int mx, int my) {
  int d[4];
  // Reads state, so it must run before state is reset below.
  DragDeltas(mx, my, d);
  EmptyRubberBand();  // the parent's repaint covers the outline
  Move(d[0], d[1], d[2], d[3]);
  state = DragNone;
  ReleaseMouse();
  PostMessage(parent, MsgRedraw);
}

void Window::HandleInput(int hit) {
  Notify(EvInputTick);
  SendCreatedOnce();
  int mx = MouseState.mouseX, my = MouseState.mouseY;
  // During a capture the shape is left alone, so it does not change as the mouse crosses other
  // zones.
  if (mouseCaptured == 0 && hit == HitSelf) {
    int shape = ShapeAt(mx, my);
    if (shape >= 0 && MouseState.cursorShape != shape) MouseState.cursorShape = static_cast<uint8_t>(shape);
  }
  // Stands before the test of active, which thus sees any change made here.
  BringToFrontOnPress(hit);
  if (mouseCaptured == 0 && MousePressed() && active == 1) {
    int mode = ZoneAt(mx, my);
    if (mode != DragNone) {
      state = mode;
      pressX = mx;
      pressY = my;
      EmptyRubberBand();
      CaptureMouse(this);
    }
  }
  // A state above 0 means that this window began a drag; a capture without one is ignored here.
  if (mouseCaptured == 1 && MouseReleased() && state > 0) {
    EndDrag(mx, my);
  } else if (mouseCaptured == 1 && MousePressed() && state > 0) {
    ShowOutline(mx, my);
  }
  // Keys wait while the mouse is captured, so none acts in the middle of a drag.
  if (mouseCaptured == 0) HandleDialogKeys(this);
}

int Window::HandleMessage(int code, int targetId, const void* p1, int p2) {
  int result = 0;
  // When routing reports success, the result it filled in is the answer; otherwise the message is
  // handled as the window's own by the base class.
  if (RouteToChild(code, targetId, p1, p2, &result)) return result;
  return Widget::HandleMessage(code, targetId, p1, p2);
}
