// Menu: the pull-down column of commands under a menu-bar title. Its rows are
// 16 pixels high; the row under the mouse is highlighted, a release over the
// highlighted row after a press in the menu chooses it and closes the menu, a
// press outside closes it without a choice. From the keyboard: Up and Down move
// the highlight, Enter chooses, Esc and F10 close, Left and Right (and Alt with
// a title's letter) go to another title's menu. The choice reaches the callback as 100 + row (1-based) when
// the menu is destroyed, after its EvClosing. A menu compares the mouse with its
// own rectangle, so it lives directly on the Task (client origin (0, 0)).
#pragma once
#include <cstdint>

#include "widgets/widget.h"

class Button;

// Messages.
constexpr int MsgMenuInsert = 11;  // a copy of text p1 becomes row p2 (p2 = row count appends)
constexpr int MsgMenuDelete = 12;  // row p2 is deleted

constexpr int kMenuRowCapacity = 100;
constexpr int kMenuRowHeight = 16;

class Menu : public Widget {
 public:
  // colour is stored; the rows are always face grey.
  Menu(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
       int style, uint32_t colour);
  // Reports the chosen row, if the menu closed itself by a release over it.
  ~Menu() override;

  void Draw() override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;

  // The row (0-based) the mouse is over, -1 when none.
  int RowAtMouse() const;

  uint32_t colour;
  int32_t itemCount = 0;
  char* items[kMenuRowCapacity] = {};
  // Set when a release over the highlighted row closed the menu; only such a
  // close reports a choice. A menu removed with its ancestors (the Task's end)
  // reports nothing.
  bool chosen = false;
  bool closingByChoice = false;
  Button* title = nullptr;  // the menu-bar title that opened the menu, null when none
  uint64_t titleSerial = 0;
  bool openedByKey = false;  // the first row starts highlighted

 private:
  void Insert(const char* text, int at);
  void Delete(int at);
  void Highlight(int row);
  void FollowPointer();
  void HandleKeys();
  void CloseToTitle(Button* other);

  bool armed = false;  // a press in the menu: the release over a row chooses it
  int pointerX = -1, pointerY = -1;
};
