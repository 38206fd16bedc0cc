// The list box: a column of text items, 16 pixels a row, the current item under a
// blue bar, a scroll bar when the items do not fit, selection by mouse and by Up
// and Down, and a double click (press, release, press at the same pixel) reported
// to the parent as 200 + id. Editable lists edit the current item in place; a
// drop-down list offers preset choices for it from a button on its row.
//
// Every index a caller gives is checked: a bad one changes nothing. The clipboard
// keys copy the current item whole; in an editable list cut empties it and
// paste inserts the clipboard's first line at the caret.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/drop_down.h"
#include "widgets/scroll_bar.h"
#include "widgets/widget.h"

// Style bits.
constexpr int kListEditable = 1;  // caret and editing keys on the current item
constexpr int kListDropDown = 2;  // a button on the current row opens the choices
constexpr int kListNotify = 256;  // selection changes and edits send 100 + id to the parent

// Messages (p2 is an item index). A refused insert or a bad index gives -1.
constexpr int MsgListInsert = 11;      // insert a copy of text p1 as item p2 (p2 = count appends)
constexpr int MsgListDelete = 12;      // delete item p2
constexpr int MsgListReplace = 13;     // replace item p2 by a copy of p1
constexpr int MsgListCopy = 14;        // copy item p2 into the buffer p1 (length + 1 bytes)
constexpr int MsgListCurrent = 15;     // result: the current item, -1 = none
constexpr int MsgListSetCurrent = 16;  // current item := p2 (-1 = none), without repaint
constexpr int MsgListAddChoice = 17;   // p1 a drop-down choice
constexpr int MsgListClear = 18;       // delete every item
constexpr int MsgListCount = 19;       // result: the item count
constexpr int MsgListLength = 20;      // result: the length of item p2
constexpr int MsgListGreyItem = 21;    // item p2 is shown greyed (it cannot be taken)

constexpr int kListItemCapacity = 100;

class List : public Widget {
 public:
  // itemLimit: the longest item in bytes, for typing and for the items given.
  List(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom, int style, int id,
       uint32_t colour, int itemLimit);

  void Draw() override;
  void Move(int dLeft, int dTop, int dRight, int dBottom) override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;
  // Every list takes the focus (state 1), shown as a dotted rectangle inside it.
  // A focused drop-down list opens its choices with F4 or Alt+Down.
  bool TakesFocus() const override { return true; }
  bool HasFocus() const override { return state == 1; }
  void SetFocus(bool on) override;

  int32_t textRight = 0, screenTextRight = 0;  // right edge of the item area
  int32_t rowTop = 0, screenRowTop = 0;        // top of the current item's row
  int32_t dropRight = 0, screenDropRight = 0;  // the drop-down box
  int32_t dropTop = 0, screenDropTop = 0;
  int32_t rowEditRight = 0, screenRowEditRight = 0;  // right edge of the row's editing area
  int32_t dropBottom = 0, screenDropBottom = 0;
  int32_t lastClickX = 0, lastClickY = 0;
  uint32_t colour;  // stored; the box is always white
  int32_t itemCount = 0;
  int32_t cursorColumn = 0, firstColumn = 0;
  int32_t current = 0;
  int32_t firstItem = 0;
  int32_t visibleColumns = 0, visibleRows = 0;
  int32_t dragStartY = 0, dragStartFirst = 0;
  int32_t clickState = 0;  // 0, 1 pressed again in place, 2 released, 3 double click reported
  int32_t itemLimit;
  std::vector<std::string> items;
  std::vector<bool> greyed;  // per item: shown greyed
  DropDownChoices choices;

 private:
  bool Editable() const { return (style & kListEditable) != 0; }
  bool HasCurrent() const { return current >= 0 && current < itemCount; }
  bool CurrentInView() const;
  bool ScrollBarShown() const { return visibleRows < itemCount; }
  bool ListOpen() const { return listOpen && mouseCaptured == 1; }
  bool OnRowButton() const;
  ScrollAxis Axis(int origin) const { return {top + origin, bottom + origin, itemCount, visibleRows}; }
  ChoiceBox ScreenChoiceBox() const;

  int Insert(const char* text, int at);
  int Delete(int at);
  int Replace(const char* text, int at);
  void Clear();
  void KeepCaretInItem();
  bool Notify100();
  bool Changed();
  void DrawItems();
  void DrawScrollBar();
  void DrawRowButton();
  bool HandleItemPress(int hit);
  void HandleDropDown(int hit);
  bool OpenChoicesByKey();
  void CloseChoicesByKey(ChoiceOutcome outcome);
  void HandleScrollBar(int hit);
  void HandleKeys();
  bool PageKeys();
  bool ClipboardKeys();
  void HandleWheel(int hit);
  void SelectByKey(int item);
  bool ConsumeIf(uint8_t scan, bool condition);

  bool listOpen = false;
  bool holdUntilRelease = false;
  bool dragging = false;
};
