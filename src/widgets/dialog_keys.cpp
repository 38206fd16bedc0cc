// Tab, Enter and Esc in a dialog window.
#include "widgets/dialog_keys.h"

#include <algorithm>
#include <cstring>

#include "widgets/button.h"
#include "widgets/text_keys.h"
#include "widgets/widget.h"

namespace {

Button* ButtonLabelled(Widget* window, const char* label) {
  for (Widget* child : window->children) {
    auto* button = dynamic_cast<Button*>(child);
    if (button != nullptr && !button->Latching() && button->text != nullptr && std::strcmp(button->text, label) == 0)
      return button;
  }
  return nullptr;
}

// Clicks button with the key's press consumed; false when there is none.
bool ClickFor(uint8_t scan, Button* button) {
  if (button == nullptr) return false;
  ConsumeKey(scan);
  button->Click();
  return true;
}

}  // namespace

std::vector<Widget*> FocusOrder(Widget* window) {
  std::vector<Widget*> order;
  for (Widget* child : window->children)
    if (child->TakesFocus()) order.push_back(child);
  std::stable_sort(order.begin(), order.end(), [](const Widget* a, const Widget* b) {
    return a->top != b->top ? a->top < b->top : a->left < b->left;
  });
  return order;
}

void MoveFocus(Widget* window, int step) {
  std::vector<Widget*> order = FocusOrder(window);
  if (order.empty()) return;
  int count = static_cast<int>(order.size()), at = -1;
  for (int i = 0; i < count; ++i)
    if (order[i]->HasFocus()) at = i;
  int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
  for (Widget* control : order)
    if (control != order[next]) control->SetFocus(false);
  order[next]->SetFocus(true);
}

void HandleDialogKeys(Widget* window) {
  if (!window->active) return;
  if (KeyHeld(kScanTab) && !CtrlHeld() && !AltHeld()) {
    ConsumeKey(kScanTab);
    MoveFocus(window, ShiftHeld() ? -1 : 1);
  }
  if (KeyHeld(kScanEnter) && !AltHeld() && ClickFor(kScanEnter, ButtonLabelled(window, "OK"))) return;
  if (KeyHeld(kScanEsc)) {
    Button* cancel = ButtonLabelled(window, "Cancel");
    ClickFor(kScanEsc, cancel != nullptr ? cancel : ButtonLabelled(window, "OK"));
  }
}
