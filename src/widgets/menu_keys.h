// The menus from the keyboard: F10 opens the first title's menu, Alt with a
// title's first letter that title's; in an open menu Left and Right go to the
// neighbouring titles. The titles are the latching buttons of the menu bar; a
// menu learns which title opened it while that title's click is reported.
#pragma once
#include <cstdint>

class Button;
class Widget;

// Set by a title while its click is reported (the menu is made then), null after.
void MenuTitleClicking(Button* title);
// The title whose click is being reported (null when none) and whether the
// keyboard clicked it.
Button* MenuTitleOpening();
bool MenuOpeningByKey();

// True when the keys ask for title's menu now: F10 for the first title, Alt with
// the first letter of its text, or a request made in an earlier frame. The key
// is consumed. A title never acts while another title of its bar is down.
bool MenuTitleKeys(Button* title);
// The title step places after title among its bar's titles (left to right, wrapping).
Button* NeighbourTitle(Button* title, int step);
// The title of bar whose first letter is the key of scan (Alt held), null when none.
Button* TitleOfKey(Widget* bar, uint8_t scan);
// Opens title's menu in the next frame: the closing menu's restacking is done by then.
void RequestMenuTitle(Button* title);
