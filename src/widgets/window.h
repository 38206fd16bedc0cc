// Window: the framed, movable and resizable container. Dialogs are windows with
// their controls as children. The title bar moves it, the borders and corners
// resize it (a rubber-band outline follows the mouse and one Move applies the
// whole change at the release), the cursor shape shows the zone under the
// mouse, and messages with a target id go to the child bearing that id.
#pragma once
#include <cstdint>

#include "widgets/widget.h"

constexpr int kStyleFixedSize = 1;  // bit 0: moves by the title bar, never resizes
constexpr int kMinWindowSide = 40;  // a resize stops at 40 x 40 pixels

// The drag modes held in a Window's state while the button is down.
enum WindowDrag : int {
  DragNone = 0,
  DragMove = 2,
  DragTop = 3,
  DragBottom = 4,
  DragLeft = 5,
  DragRight = 6,
  DragTopLeft = 7,
  DragTopRight = 8,
  DragBottomLeft = 9,
  DragBottomRight = 10,
};

class Window : public Widget {
 public:
  // colour is a packed colour, or -1 (kNoFill) for no fill.
  Window(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
         const char* title, int style, int32_t colour);
  ~Window() override;

  void Draw() override;
  void Move(int dLeft, int dTop, int dRight, int dBottom) override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;

  // The drag mode a press at (mx, my) starts, DragNone inside the inner area or
  // outside every zone; the cursor shape the mouse there asks for, -1 for none.
  int ZoneAt(int mx, int my) const;
  int ShapeAt(int mx, int my) const;
  bool Resizable() const { return (style & kStyleFixedSize) == 0; }
  // A new caption, shown at the next repaint.
  void SetTitle(const char* text);

  int32_t colour;
  int32_t pressX = 0, pressY = 0;
  int32_t borderTop = 4;
  char* title;

 private:
  // The deltas to left, top, right, bottom that a drag of the current mode gives
  // with the mouse at (mx, my): no resize below the minimum size, no top above
  // the parent's inner top.
  void DragDeltas(int mx, int my, int deltas[4]) const;
  void ShowOutline(int mx, int my);
  void EndDrag(int mx, int my);
};
