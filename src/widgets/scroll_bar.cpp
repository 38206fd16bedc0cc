/*
 * Turns item counts into thumb pixels and drag distances back into items, and paints the parts of
 * a scroll bar.
 */
#include "widgets/scroll_bar.h"

#include <algorithm>

#include "graphics/video.h"
#include "widgets/frame_drawing.h"

namespace {

constexpr int kRaised = 0, kSunken = 1;

}  // namespace

int ThumbStart(const ScrollAxis& axis, int first) {
  // The division comes first, so each item moves the thumb by whole pixels: start 0, end 199,
  // count 10 give 167 / 10 = 16, and first 3 starts it at 16 + 48 = 64.
  return axis.start + kScrollButtonSide + ThumbRange(axis) / axis.count * first;
}

int ThumbEnd(const ScrollAxis& axis, int first) {
  return axis.start + kScrollButtonSide + ThumbRange(axis) / axis.count * (first + axis.visible);
}

int DraggedFirst(const ScrollAxis& axis, int moved, int startFirst) {
  int first = static_cast<int>(static_cast<double>(moved) / ThumbRange(axis) * axis.count + startFirst);
  // The inner max keeps the upper bound at 0 when everything is in view; clamp needs its bounds in
  // order.
  return std::clamp(first, 0, std::max(0, axis.count - axis.visible));
}

void DrawScrollButton(int left, int top, int right, int bottom, ArrowImage arrow, int arrowX, int arrowY,
                      bool held) {
  DrawBevelBox(left, top, right, bottom, 0, 0, nullptr, 0, FaceGrey(), held ? kSunken : kRaised);
  PutImageKeyed(arrowX, arrowY, arrowImages[arrow], White());
}

void DrawScrollTrack(int left, int top, int right, int bottom) {
  DrawBevelBox(left, top, right, bottom, 0, 0, nullptr, 0,
               PackColor(kScrollTrackRgb, kScrollTrackRgb, kScrollTrackRgb), kRaised);
}

void DrawScrollThumb(int left, int top, int right, int bottom) {
  DrawBevelBox(left, top, right, bottom, 0, 0, nullptr, 0, FaceGrey(), kRaised);
}
