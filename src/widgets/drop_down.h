// The drop-down choice list of Edit and List: preset texts shown in a box below
// the field, five rows at most, with a scroll bar beyond five. While it is open it
// owns the mouse: the rows highlight under the pointer, a press on a row chooses
// it, a press outside or on the owner's button closes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Widget;

constexpr int kChoiceCapacity = 100;
constexpr int kChoiceRowsShown = 5;

// Where the open list lies, all in one coordinate system (screen coordinates for
// input, the parent's client coordinates for drawing).
struct ChoiceBox {
  int left, top, right, bottom;  // the box; its rows start at top + 1
  int barLeft, barRight;         // the scroll column, used with more than five choices
  int areaRight;                 // right edge of the area a press keeps the list open in
};

// The owner's states while the list is open, as offsets from the owner's base.
enum ChoiceState : int {
  ChoiceOpen = 2,
  ChoiceUpHeld = 3,
  ChoiceDownHeld = 4,
  ChoiceThumbHeld = 7,
};

// What a press did to the open list.
enum ChoiceOutcome : int { ChoiceStaysOpen, ChoiceClosedByButton, ChoiceClosedOutside, ChoiceChosen };

// The owner in closedState after a press closed the list: at the release its
// state goes back to 0 and a mouse kept for a choice is let go. True while the
// owner is in closedState (its pass ends there).
bool AwaitCloseRelease(int* state, int closedState, bool* holdUntilRelease);
// The owner's state and the mouse once outcome closed the list. True for a
// choice: the press that chose stays with the owner until its release, so it
// does not also press whatever lies under the list.
bool SettleClosedList(ChoiceOutcome outcome, int* state, int closedState, bool* holdUntilRelease);

// The key that opens a focused drop-down, consumed: F4, Alt+Down, or Space where
// spaceOpens (a field that takes no typing); 0 when none is held.
uint8_t TakeDropDownOpenKey(bool spaceOpens);
class DropDownChoices;
// Opens the owner's list: the owner keeps the mouse while it is open.
void OpenChoiceList(Widget* owner, DropDownChoices* choices, bool* listOpen);
// The owner's button that opens its closed list: a press on it holds it (state
// heldState), a press off it lets it go, and the release on it opens the list,
// the owner keeping the mouse. True when the owner is to be repainted.
bool HandleOpenButton(Widget* owner, DropDownChoices* choices, int32_t* state, int heldState,
                      bool onButton, bool pressed, bool released, bool* listOpen);

class DropDownChoices {
 public:
  // A copy of text (null is empty) as the last choice; false at capacity.
  bool Add(const char* text);
  int Count() const { return static_cast<int>(texts.size()); }
  bool HasScrollBar() const { return Count() > kChoiceRowsShown; }
  // The bottom of a box whose top is top: five rows with a scroll bar, else one
  // row per choice.
  int BoxBottom(int top) const;
  // Called when the list opens: no highlight yet.
  void Open();
  // The keys with the list open: Up and Down move the highlight (scrolled into
  // view), Enter chooses the highlighted choice, Esc closes. ChoiceStaysOpen,
  // ChoiceChosen or ChoiceClosedOutside (Esc); changed as for HandleOpen.
  ChoiceOutcome HandleKeys(bool* changed);
  // The chosen text (the highlighted choice).
  const std::string& Highlighted() const { return texts[choiceHighlight - 1]; }

  // Paints the open list, clipped to the full screen only; relativeState is the
  // owner's state minus its base (a held scroll button is drawn sunken).
  void Draw(const ChoiceBox& box, int relativeState) const;
  // One input pass with the list open. state is the owner's, base its offset;
  // onOwnButton says the press is on the owner's button that opened the list.
  // changed is set when the list must be repainted.
  ChoiceOutcome HandleOpen(const ChoiceBox& box, int* state, int base, bool onOwnButton, bool* changed);

  std::vector<std::string> texts;
  int choiceHighlight = 0;  // 1-based, 0 = none
  int firstChoice = 0;
  int dragStartY = 0, dragStartFirst = 0;
  int pointerX = -1, pointerY = -1;  // the highlight follows the mouse once it moves

 private:
  int ThumbTop(const ChoiceBox& box) const;
  int ThumbBottom(const ChoiceBox& box) const;
  void TrackHighlight(const ChoiceBox& box, bool* changed);
  bool HandleScrollParts(const ChoiceBox& box, int* relativeState, bool* changed);
};
