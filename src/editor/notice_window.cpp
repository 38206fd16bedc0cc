// The notice window: its lines are kept by window until it closes.
#include "editor/notice_window.h"

#include <map>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "graphics/font.h"
#include "graphics/video.h"
#include "widgets/button.h"
#include "widgets/task.h"
#include "widgets/window.h"

namespace {

// Wraps a text into lines, sizes a modal window to fit them and keeps the lines in a map keyed by
// that window, because painting needs them after OpenNotice has returned. OpenNotice fills the
// entry, NoticeEvent draws from it at EvPaint and erases it at EvClosing. OK only posts MsgClose,
// so the entry lasts until the window reports that it is closing.
constexpr int kLineCharacters = 70;
constexpr int kOkId = 1;
constexpr int kMargin = 12;
constexpr int kOkWidth = 60;

std::map<const Widget*, std::vector<std::string>> noticeLines;

// Lines of at most kLineCharacters, broken at spaces; a longer word (a path)
// is broken where the line is full.
std::vector<std::string> WrapText(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (!word.empty()) {
      // Signed: a line already full leaves no room, not a huge one.
      int room = kLineCharacters - static_cast<int>(line.size()) - (line.empty() ? 0 : 1);
      if (static_cast<int>(word.size()) <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {
        lines.push_back(word.substr(0, kLineCharacters));
        word.erase(0, kLineCharacters);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

int NoticeEvent(Widget* widget, int event) {
  // Events that come before OpenNotice has stored the lines, or after EvClosing has erased them,
  // find no entry and are ignored.
  auto found = noticeLines.find(widget);
  if (found == noticeLines.end()) return 0;
  if (event == EvPaint) {
    for (size_t i = 0; i < found->second.size(); i++)
      DrawText(kMargin, kMargin + 16 * static_cast<int>(i), found->second[i].c_str(), 0, 0, 1, 1);
  } else if (event == EvNotify + kOkId) {
    PostMessage(widget, MsgClose);
  } else if (event == EvClosing) {
    noticeLines.erase(found);
  }
  return 0;
}

}  // namespace

Window* OpenNotice(Widget* task, const char* text) {
  std::vector<std::string> lines = WrapText(text != nullptr ? text : "");
  size_t longest = 0;
  for (const std::string& line : lines) longest = line.size() > longest ? line.size() : longest;
  // The sizes count 8 x 16 pixels a character. Two lines, the longer of 40 characters, give a
  // client area of 344 x 82 and a window of 352 x 106, placed at 224, 247.
  int clientWidth = 2 * kMargin + 8 * static_cast<int>(longest);
  if (clientWidth < 200) clientWidth = 200;
  int textBottom = kMargin + 16 * static_cast<int>(lines.size());
  int clientHeight = textBottom + 10 + 16 + kMargin;
  int width = clientWidth + 8, height = clientHeight + 24;
  int left = (800 - width) / 2, top = (600 - height) / 2;
  Window* notice = new Window(task, NoticeEvent, left, top, left + width - 1, top + height - 1,
                              "Notice", kStyleFixedSize | kStyleModal,
                              static_cast<int32_t>(PackColor(180, 180, 180)));
  noticeLines[notice] = lines;
  int okLeft = (clientWidth - kOkWidth) / 2;
  new Button(notice, nullptr, okLeft, textBottom + 10, okLeft + kOkWidth - 1, textBottom + 25, "OK",
             kButtonNotify, kOkId, PackColor(180, 180, 180));
  return notice;
}

Window* LogAndOpenNotice(Widget* task, const char* text) {
  LogLine((std::string("GRAPH: ") + (text != nullptr ? text : "")).c_str());
  return OpenNotice(task, text);
}
