// The notice window: one line of text and OK, modal on the Task.
#include "editor/notice.h"

#include <cstring>

#include "core/console.h"
#include "editor/editor_screen.h"
#include "widgets/button.h"
#include "widgets/static.h"
#include "widgets/window.h"

namespace {

constexpr int kOkId = 1;
constexpr int kMinWidth = 200;
constexpr int kMaxColumns = 90;  // the screen's width in 8-pixel cells, less the frame

int NoticeEvent(Widget* widget, int event) {
  if (event == EvNotify + kOkId) PostMessage(widget, MsgClose);
  return 0;
}

}  // namespace

void ShowNotice(const char* text) {
  LogLine(text);
  if (guiTask == nullptr) return;
  char line[kMaxColumns + 1];
  std::strncpy(line, text ? text : "", kMaxColumns);
  line[kMaxColumns] = 0;
  int width = static_cast<int>(std::strlen(line)) * 8 + 32;
  if (width < kMinWidth) width = kMinWidth;
  int left = (800 - width) / 2, top = 250;
  auto* window = new Window(guiTask, NoticeEvent, left, top, left + width - 1, top + 84, "Notice",
                            kStyleFixedSize | kStyleModal, static_cast<int32_t>(FaceGrey()));
  // The client area is width - 8 wide: the text across it, OK in its middle.
  new Static(window, nullptr, 8, 10, width - 17, 25, line, kStaticLabel, FaceGrey());
  int middle = (width - 8) / 2;
  new Button(window, nullptr, middle - 18, 38, middle + 18, 53, "OK", kButtonNotify, kOkId,
             FaceGrey());
  // A menu's end brings the desktop area to the front after its command: the
  // notice comes to the front after that, in the same message pass.
  PostMessage(window, MsgBringToFront);
}
