// The menus from the keyboard: which title a key asks for, and the request that
// opens a neighbouring title's menu once the open one has closed.
#include "widgets/menu_keys.h"

#include <cctype>

#include "input/layouts.h"
#include "widgets/button.h"
#include "widgets/task.h"
#include "widgets/text_keys.h"

namespace {

Button* opening = nullptr;
bool openingByKey = false;

struct TitleRequest {
  Button* title = nullptr;
  uint64_t serial = 0;
  int frame = 0;
};
TitleRequest request;

bool IsTitle(const Widget* widget) {
  auto* button = dynamic_cast<const Button*>(widget);
  return button != nullptr && button->Latching();
}

// The scan code of the key that gives the text's first letter in the Latin layout.
uint8_t KeyOfFirstLetter(const Button* title) {
  if (title->text == nullptr || title->text[0] == 0) return 0;
  uint8_t letter = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(title->text[0])));
  for (int scan = 1; scan < 128; ++scan)
    if (LayoutTables[0][scan] == letter) return static_cast<uint8_t>(scan);
  return 0;
}

Button* FirstTitle(Widget* bar) {
  Button* first = nullptr;
  for (Widget* child : bar->children)
    if (IsTitle(child) && (first == nullptr || child->left < first->left)) first = static_cast<Button*>(child);
  return first;
}

bool AnotherTitleDown(const Button* title) {
  for (Widget* child : title->parent->children)
    if (child != title && IsTitle(child) && child->state != kButtonStateUp) return true;
  return false;
}

}  // namespace

void MenuTitleClicking(Button* title) {
  opening = title;
  if (title == nullptr) openingByKey = false;
}

Button* MenuTitleOpening() { return opening; }
bool MenuOpeningByKey() { return openingByKey; }

bool MenuTitleKeys(Button* title) {
  if (title->parent == nullptr || AnotherTitleDown(title)) return false;
  if (request.title == title && WidgetAlive(title, request.serial) && CurrentFrame() > request.frame) {
    request = {};
    openingByKey = true;
    return true;
  }
  if (KeyHeld(kScanF10) && FirstTitle(title->parent) == title) {
    ConsumeKey(kScanF10);
    openingByKey = true;
    return true;
  }
  uint8_t scan = KeyOfFirstLetter(title);
  if (scan != 0 && AltHeld() && KeyHeld(scan) && !CtrlHeld() && !KeyState.altGrChar) {
    ConsumeKey(scan);
    openingByKey = true;
    return true;
  }
  return false;
}

Button* NeighbourTitle(Button* title, int step) {
  if (title == nullptr || title->parent == nullptr) return nullptr;
  Button* found = title;
  for (int moved = 0; moved < (step < 0 ? -step : step); ++moved) {
    // The nearest title beyond found in the direction, else (wrapping) the one
    // farthest the other way; both are the first in the direction's order.
    Button* nearest = nullptr;
    Button* wrap = nullptr;
    auto better = [step](const Widget* a, const Button* b) {
      return b == nullptr || (step > 0 ? a->left < b->left : a->left > b->left);
    };
    for (Widget* child : title->parent->children) {
      if (!IsTitle(child) || child == found) continue;
      bool beyond = step > 0 ? child->left > found->left : child->left < found->left;
      if (beyond && better(child, nearest)) nearest = static_cast<Button*>(child);
      if (!beyond && better(child, wrap)) wrap = static_cast<Button*>(child);
    }
    found = nearest != nullptr ? nearest : wrap != nullptr ? wrap : found;
  }
  return found;
}

Button* TitleOfKey(Widget* bar, uint8_t scan) {
  if (bar == nullptr || scan == 0) return nullptr;
  for (Widget* child : bar->children)
    if (IsTitle(child) && KeyOfFirstLetter(static_cast<Button*>(child)) == scan) return static_cast<Button*>(child);
  return nullptr;
}

void RequestMenuTitle(Button* title) {
  if (title == nullptr) return;
  request = {title, WidgetSerial(title), CurrentFrame()};
}
