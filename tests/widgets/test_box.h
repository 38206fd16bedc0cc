// A plain widget for tests of the tree: a filled rectangle that comes to the
// front when pressed, counts its input calls and reports its events by name.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "graphics/primitives.h"
#include "graphics/video.h"
#include "support/gui_run.h"
#include "widgets/widget.h"

class TestBox : public Widget {
 public:
  TestBox(Widget* parent, std::string name, int left, int top, int right, int bottom,
          uint32_t rgb = 0x808080, int style = 0)
      : Widget(GuiEventCallback, left, top, right, bottom, style, 0), name(std::move(name)),
        rgb(rgb) {
    AddChild(parent, this);
  }
  void Draw() override {
    FillRect(left, top, right, bottom, PackColor(rgb >> 16, (rgb >> 8) & 255, rgb & 255));
  }
  void HandleInput(int hit) override {
    SendCreatedOnce();
    ResetCursorShape(hit);
    BringToFrontOnPress(hit);
    ++inputCalls;
    hits.push_back(hit);
  }
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override {
    handled.push_back(code);
    return Widget::HandleMessage(code, targetId, p1, p2);
  }

  std::string name;
  uint32_t rgb;
  int inputCalls = 0;
  std::vector<int> hits;
  std::vector<int> handled;
};

// "name:event" for every event of a TestBox, in order.
inline std::string EventName(Widget* widget, int event) {
  auto* box = dynamic_cast<TestBox*>(widget);
  const char* names[] = {"?", "Deactivated", "Activated", "Created", "Closing", "Paint", "InputTick"};
  std::string what = event >= 0 && event <= 6 ? names[event] : std::to_string(event);
  return (box ? box->name : std::string("Task")) + ":" + what;
}
