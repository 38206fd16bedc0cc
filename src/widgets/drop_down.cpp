#include "widgets/drop_down.h"

#include <algorithm>

#include "graphics/font.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "widgets/frame_drawing.h"
#include "widgets/scroll_bar.h"
#include "widgets/text_keys.h"
#include "widgets/widget.h"

namespace {

constexpr int kRowHeight = 16;
constexpr int kBarButtonsGap = 66;  // the down button's top below the box top
constexpr int kSunken = 1;
constexpr double kThumbTravel = 49.0;  // pixels between the two buttons less the thumb

// Opens the clip rectangle to the whole screen for as long as it lives: the list
// is drawn over whatever lies below its field.
struct FullScreenClip {
  int16_t saved[4];
  FullScreenClip() {
    saved[0] = VideoState.clipLeft;
    saved[1] = VideoState.clipTop;
    saved[2] = VideoState.clipRight;
    saved[3] = VideoState.clipBottom;
    VideoState.clipLeft = VideoState.clipTop = 0;
    VideoState.clipRight = static_cast<int16_t>(ScreenWidth() - 1);
    VideoState.clipBottom = static_cast<int16_t>(ScreenHeight() - 1);
  }
  // Restoring in the destructor also covers the early return in DropDownChoices::Draw, taken when
  // there is no scroll bar.
  ~FullScreenClip() {
    VideoState.clipLeft = saved[0];
    VideoState.clipTop = saved[1];
    VideoState.clipRight = saved[2];
    VideoState.clipBottom = saved[3];
  }
};

}  // namespace

bool DropDownChoices::Add(const char* text) {
  if (Count() >= kChoiceCapacity) return false;
  texts.emplace_back(text ? text : "");
  return true;
}

// Without a scroll bar, three choices end the box at top + 49: one border pixel and three rows of
// 16.
int DropDownChoices::BoxBottom(int top) const {
  return HasScrollBar() ? top + kBarButtonsGap + kScrollButtonSide - 1 : top + 1 + kRowHeight * Count();
}

// The whole list is scaled onto kThumbTravel pixels, so with 10 choices and firstChoice 5 the
// thumb starts 24 pixels (4.9 * 5, cut) below the up button. Both callers check HasScrollBar
// first, so Count() is not zero in the division.
int DropDownChoices::ThumbTop(const ChoiceBox& box) const {
  return box.top + kScrollButtonSide + static_cast<int>(kThumbTravel / Count() * firstChoice);
}

int DropDownChoices::ThumbBottom(const ChoiceBox& box) const {
  return box.top + kScrollButtonSide +
         static_cast<int>(kThumbTravel / Count() * (firstChoice + kChoiceRowsShown));
}

void DropDownChoices::Draw(const ChoiceBox& box, int relativeState) const {
  FullScreenClip clip;
  DrawBevelBox(box.left, box.top, box.right, box.bottom, 0, 0, nullptr, 0, White(), kSunken);
  int shownRow = choiceHighlight - firstChoice;  // 1-based row of the highlight
  if (choiceHighlight > 0 && shownRow >= 1 && shownRow <= kChoiceRowsShown) {
    int y = box.top + kRowHeight * shownRow;
    FillRect(box.left + 1, y - 15, box.right - 1, y, PackColor(0, 0, 255));
  }
  // The highlighted choice stands on the blue bar: white text there.
  for (int k = 0; k < kChoiceRowsShown && firstChoice + k < Count(); ++k)
    DrawText(box.left + 5, box.top + 2 + kRowHeight * k, texts[firstChoice + k].c_str(),
             k + 1 == shownRow ? White() : 0, 0, 1, 1);
  if (!HasScrollBar()) return;
  int barBottom = box.top + kBarButtonsGap + kScrollButtonSide - 1;
  DrawScrollTrack(box.barLeft, box.top, box.barRight, barBottom);
  DrawScrollThumb(box.barLeft, ThumbTop(box), box.barRight, ThumbBottom(box));
  DrawScrollButton(box.barLeft, box.top, box.barRight, box.top + 15, ArrowUp, box.barLeft + 1, box.top + 1,
                   relativeState == ChoiceUpHeld);
  DrawScrollButton(box.barLeft, box.top + kBarButtonsGap, box.barRight, barBottom, ArrowDown, box.barLeft + 1,
                   box.top + kBarButtonsGap + 1, relativeState == ChoiceDownHeld);
}

uint8_t TakeDropDownOpenKey(bool spaceOpens) {
  uint8_t key = KeyHeld(kScanF4) ? kScanF4 : AltHeld() && KeyHeld(kScanDown) ? kScanDown
              : spaceOpens && KeyHeld(kScanSpace) ? kScanSpace : 0;
  if (key == 0) return 0;
  ConsumeKey(key);
  if (key == kScanSpace) ConsumeChar();
  return key;
}

void DropDownChoices::Open() {
  choiceHighlight = 0;
  pointerX = MouseState.mouseX;
  pointerY = MouseState.mouseY;
}

ChoiceOutcome DropDownChoices::HandleKeys(bool* changed) {
  if (KeyHeld(kScanEsc)) {
    ConsumeKey(kScanEsc);
    return ChoiceClosedOutside;
  }
  if (KeyHeld(kScanEnter)) {
    ConsumeKey(kScanEnter);
    return choiceHighlight > 0 ? ChoiceChosen : ChoiceClosedOutside;
  }
  int step = KeyHeld(kScanDown) ? 1 : KeyHeld(kScanUp) ? -1 : 0;
  if (step == 0 || Count() == 0) return ChoiceStaysOpen;
  ConsumeKey(step > 0 ? kScanDown : kScanUp);
  choiceHighlight = std::clamp(choiceHighlight + step, 1, Count());
  firstChoice = std::clamp(firstChoice, choiceHighlight - kChoiceRowsShown, choiceHighlight - 1);
  firstChoice = std::clamp(firstChoice, 0, std::max(0, Count() - kChoiceRowsShown));
  *changed = true;
  return ChoiceStaysOpen;
}

// A pointer that has not moved since the list opened (or since the keys moved
// the highlight) leaves the highlight alone.
void DropDownChoices::TrackHighlight(const ChoiceBox& box, bool* changed) {
  if (MouseState.mouseX == pointerX && MouseState.mouseY == pointerY) return;
  pointerX = MouseState.mouseX;
  pointerY = MouseState.mouseY;
  int highlight = 0;
  if (MouseInside(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1)) {
    highlight = (MouseState.mouseY - box.top + 15) / kRowHeight + firstChoice;
    if (highlight > Count()) highlight = 0;
  }
  if (highlight != choiceHighlight) *changed = true;
  choiceHighlight = highlight;
}

// The scroll buttons and the thumb; true when the press was theirs.
bool DropDownChoices::HandleScrollParts(const ChoiceBox& box, int* relativeState, bool* changed) {
  int& s = *relativeState;
  int my = MouseState.mouseY;
  int downTop = box.top + kBarButtonsGap;
  bool inColumn = MouseState.mouseX >= box.barLeft && MouseState.mouseX <= box.barRight;
  bool onUp = inColumn && my >= box.top && my <= box.top + 15;
  bool onDown = inColumn && my >= downTop && my <= downTop + 15;
  // A held button lets go at the release or when the mouse leaves it; a thumb at the release.
  if ((s == ChoiceUpHeld && (!MousePressed() || !onUp)) ||
      (s == ChoiceDownHeld && (!MousePressed() || !onDown)) || (s == ChoiceThumbHeld && !MousePressed()))
    s = ChoiceOpen;
  if (s == ChoiceThumbHeld) {
    // The distance is measured from where the thumb was grabbed, so rounding does not add up over
    // the passes. With 10 choices, 20 pixels down from first choice 0 gives 4.08, cut to 4.
    int first = static_cast<int>((my - dragStartY) / kThumbTravel * Count() + dragStartFirst);
    first = std::clamp(first, 0, Count() - kChoiceRowsShown);
    if (first != firstChoice) *changed = true;
    firstChoice = first;
    return true;
  }
  if (!HasScrollBar() || !MousePressed() || !inColumn) return false;
  // Accepting the held state as well makes a held button scroll one row on each pass.
  if (onUp && (s == ChoiceOpen || s == ChoiceUpHeld)) {
    if (firstChoice > 0) --firstChoice;
    s = ChoiceUpHeld;
    *changed = true;
    return true;
  }
  if (onDown && (s == ChoiceOpen || s == ChoiceDownHeld)) {
    if (firstChoice < Count() - kChoiceRowsShown) ++firstChoice;
    s = ChoiceDownHeld;
    *changed = true;
    return true;
  }
  if (s == ChoiceOpen && my >= ThumbTop(box) && my <= ThumbBottom(box)) {
    s = ChoiceThumbHeld;
    dragStartY = my;
    dragStartFirst = firstChoice;
    *changed = true;
    return true;
  }
  return false;
}

ChoiceOutcome DropDownChoices::HandleOpen(const ChoiceBox& box, int* state, int base, bool onOwnButton,
                                          bool* changed) {
  int relative = *state - base;
  if (relative == ChoiceOpen) TrackHighlight(box, changed);
  // The wheel scrolls the open list a choice a notch.
  if (MouseState.wheel != 0 && HasScrollBar()) {
    int first = std::clamp(firstChoice - MouseState.wheel, 0, Count() - kChoiceRowsShown);
    MouseState.wheel = 0;
    if (first != firstChoice) *changed = true;
    firstChoice = first;
    pointerX = pointerY = -1;  // the choice under the pointer is another one now
    if (relative == ChoiceOpen) TrackHighlight(box, changed);
  }
  bool scrolled = HandleScrollParts(box, &relative, changed);
  *state = base + relative;
  if (scrolled || relative != ChoiceOpen || !MousePressed()) return ChoiceStaysOpen;
  if (onOwnButton) return ChoiceClosedByButton;
  if (!MouseInside(box.left, box.top, box.areaRight, box.bottom)) return ChoiceClosedOutside;
  return choiceHighlight > 0 ? ChoiceChosen : ChoiceStaysOpen;
}

void OpenChoiceList(Widget* owner, DropDownChoices* choices, bool* listOpen) {
  CaptureMouse(owner);
  *listOpen = true;
  choices->Open();
}

bool HandleOpenButton(Widget* owner, DropDownChoices* choices, int32_t* state, int heldState,
                      bool onButton, bool pressed, bool released, bool* listOpen) {
  if (pressed && *state == 0 && onButton) {
    *state = heldState;
  } else if (pressed && *state == heldState && !onButton) {
    *state = 0;
  } else if (released && *state == heldState && onButton) {
    OpenChoiceList(owner, choices, listOpen);
  } else {
    return false;
  }
  return true;
}

bool AwaitCloseRelease(int* state, int closedState, bool* holdUntilRelease) {
  if (*state != closedState) return false;
  if (MouseReleased()) {
    *state = 0;
    if (*holdUntilRelease) ReleaseMouse();
    *holdUntilRelease = false;
  }
  return true;
}

bool SettleClosedList(ChoiceOutcome outcome, int* state, int closedState, bool* holdUntilRelease) {
  // The owner waits in closedState although the mouse is free again; with state 0 the same press
  // could open the list anew.
  if (outcome == ChoiceClosedByButton) {
    *state = closedState;
    ReleaseMouse();
    return false;
  }
  if (outcome == ChoiceClosedOutside) {
    *state = 0;
    ReleaseMouse();
    return false;
  }
  *state = closedState;
  *holdUntilRelease = true;
  // Whatever is neither of the closing outcomes above is treated as a choice, so ChoiceStaysOpen
  // must not be passed in.
  return true;
}
