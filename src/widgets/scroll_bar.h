// The scroll bars of List and Edit along one axis: a track from start to end
// (inclusive), a 16-pixel button at each end and a thumb between them whose
// length shows the part in view. The track's length is the widget's own, never a
// clamped one, and a track too short to hold a thumb has none and cannot be dragged.
#pragma once
#include "widgets/task.h"

constexpr int kScrollButtonSide = 16;
constexpr int kScrollTrackRgb = 210;  // grey of the track and the corner box

struct ScrollAxis {
  int start, end;  // the track, both buttons included
  int count;       // items, lines or columns in all
  int visible;     // how many are in view
};

// Pixels the thumb can move along: the track without its two buttons.
inline int ThumbRange(const ScrollAxis& axis) { return axis.end - axis.start - 2 * kScrollButtonSide; }
inline bool HasThumb(const ScrollAxis& axis) { return ThumbRange(axis) > 0 && axis.count > 0; }
// The thumb's ends for the first item in view (only with HasThumb).
int ThumbStart(const ScrollAxis& axis, int first);
int ThumbEnd(const ScrollAxis& axis, int first);
// True when mouse (along the axis) is on the thumb, where a press takes it.
inline bool OnThumb(const ScrollAxis& axis, int first, int mouse) {
  return HasThumb(axis) && mouse >= ThumbStart(axis, first) && mouse <= ThumbEnd(axis, first);
}
// The first item in view after a drag of moved pixels that began at startFirst,
// kept within 0 … count - visible.
int DraggedFirst(const ScrollAxis& axis, int moved, int startFirst);

// A face-grey button, sunken while held, with an arrow image over it (white is
// transparent) at (arrowX, arrowY).
void DrawScrollButton(int left, int top, int right, int bottom, ArrowImage arrow, int arrowX, int arrowY,
                      bool held);
// The track as a raised box in the track grey.
void DrawScrollTrack(int left, int top, int right, int bottom);
// The thumb as a raised face-grey box.
void DrawScrollThumb(int left, int top, int right, int bottom);
