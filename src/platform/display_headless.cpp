// The headless backend: no window. Frames stay in memory (display.cpp keeps the
// last one); input comes from the scripted queue and from the timeline, whose
// steps a frame loop takes one per frame. A wait sleeps only when no step is
// left, so a scripted run goes as fast as it can and an idle one does not spin.
#include <ctime>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_backend.h"

namespace {

enum class StepKind { Move, Buttons, Wheel, Keys, TypedKey, Wait, Save };

struct TimelineStep {
  StepKind kind;
  int x = 0, y = 0;  // Move; Buttons uses x for the button word; Wait x for the frames
  std::vector<uint8_t> codes;
  std::string path;
};

struct TimelineRecord {
  std::vector<TimelineStep> steps;
  size_t next = 0;
  int waitLeft = 0;  // frames of the current wait still to pass
};
TimelineRecord timeline;

void Add(TimelineStep step) { timeline.steps.push_back(std::move(step)); }

}  // namespace

int HeadlessDisplayWait(int timeoutMs, bool inputPending) {
  if (inputPending) return 1;
  if (timeoutMs > 0) {
    timespec pause{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return 0;
}

bool HeadlessTakeStep() {
  if (timeline.waitLeft > 0) {
    --timeline.waitLeft;
    return true;
  }
  if (timeline.next >= timeline.steps.size()) return false;
  const TimelineStep& step = timeline.steps[timeline.next++];
  switch (step.kind) {
    case StepKind::Move:
      DisplayMouseMoved(step.x, step.y);
      break;
    case StepKind::Buttons:
      DisplayMouseButtons(step.x);
      break;
    case StepKind::Wheel:
      DisplayScriptWheel(step.x);
      break;
    case StepKind::Keys:
      for (uint8_t code : step.codes) DisplayQueueScanCode(code);
      break;
    case StepKind::TypedKey:
      if (step.x != 0) DisplayQueueScanCode(static_cast<uint8_t>(step.x));
      DisplayQueueText(step.path.c_str());
      if (step.x != 0) DisplayQueueScanCode(static_cast<uint8_t>(step.x | 0x80));
      break;
    case StepKind::Wait:
      timeline.waitLeft = step.x - 1;
      break;
    case StepKind::Save:
      DisplayRequestSave(step.path.c_str());
      break;
  }
  if (timeline.next >= timeline.steps.size() && timeline.waitLeft <= 0) HeadlessTimelineClear();
  return true;
}

bool HeadlessTimelineEmpty() { return timeline.next >= timeline.steps.size() && timeline.waitLeft <= 0; }

void HeadlessTimelineClear() {
  timeline.steps.clear();
  timeline.next = 0;
  timeline.waitLeft = 0;
}

void DisplayTimelineMove(int x, int y) { Add({StepKind::Move, x, y, {}, {}}); }
void DisplayTimelineButtons(int buttons) { Add({StepKind::Buttons, buttons, 0, {}, {}}); }
void DisplayTimelineWheel(int notches) { Add({StepKind::Wheel, notches, 0, {}, {}}); }
void DisplayTimelineKeys(const uint8_t* codes, int count) {
  if (codes == nullptr || count <= 0) return;
  Add({StepKind::Keys, 0, 0, std::vector<uint8_t>(codes, codes + count), {}});
}
void DisplayTimelineTypedKey(uint8_t scan, const char* utf8) {
  Add({StepKind::TypedKey, scan & 0x7F, 0, {}, utf8 != nullptr ? utf8 : ""});
}
void DisplayTimelineWait(int frames) {
  if (frames > 0) Add({StepKind::Wait, frames, 0, {}, {}});
}
void DisplayTimelineSave(const char* path) {
  if (path != nullptr) Add({StepKind::Save, 0, 0, {}, path});
}
void DisplayTimelineClear() { HeadlessTimelineClear(); }
int DisplayTimelineSteps() {
  return static_cast<int>(timeline.steps.size() - timeline.next) + (timeline.waitLeft > 0 ? 1 : 0);
}
