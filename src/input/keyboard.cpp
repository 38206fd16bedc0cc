// The keyboard handler: the held-key table, the last scan code and character, and
// the layout switching on Shift, Ctrl+Shift and Caps Lock.
#include "input/keyboard.h"

#include <chrono>

#include "input/key_port.h"
#include "input/layouts.h"

KeyStateRecord KeyState;

namespace {

LayoutChangeHandler layoutChangeHandler = nullptr;
void (*eventPumpWork)() = nullptr;

// The seven switching rules in their order; the first that applies acts.
void SwitchLayout() {
  bool leftShift = KeyState.keyDown[kScanLeftShift] != 0;
  bool rightShift = KeyState.keyDown[kScanRightShift] != 0;
  bool ctrl = KeyState.keyDown[kScanCtrl] != 0;
  bool caps = KeyState.keyDown[kScanCapsLock] != 0;
  uint8_t layout = KeyState.layout;
  uint8_t latch = KeyState.shiftLatch;
  if (leftShift && ctrl) {
    KeyState.layout = layout == 0 ? 1 : 0;
  } else if (rightShift && ctrl) {
    KeyState.layout = layout == 0 ? 2 : 0;
  } else if (rightShift && latch == 0) {
    KeyState.layout = FlipLayout(layout);
    KeyState.shiftLatch = 1;
  } else if (!rightShift && latch == 1) {
    KeyState.layout = FlipLayout(layout);
    KeyState.shiftLatch = 0;
  } else if (leftShift && latch == 0) {
    KeyState.layout = FlipLayout(layout);
    KeyState.shiftLatch = 2;
  } else if (!leftShift && latch == 2) {
    KeyState.layout = FlipLayout(layout);
    KeyState.shiftLatch = 0;
  } else if (caps) {
    KeyState.layout = FlipLayout(layout);
  }
}

}  // namespace

void KeyboardHandleCode(uint8_t code, uint8_t typed, uint8_t text) {
  uint8_t before = KeyState.layout;
  if (before >= kLayoutCount) before = KeyState.layout = 0;
  bool release = (code & 0x80) != 0;
  // A release, an E0h prefix and an acknowledge byte FAh all clear their entry.
  KeyState.keyDown[code & 0x7F] = release ? 0 : 1;
  uint8_t scan = release ? 0 : code;
  KeyState.lastScan = scan;
  uint8_t table = LayoutTables[before][scan];
  bool latinTables = before % 3 == 0;
  KeyState.lastChar = !scan ? 0 : typed ? typed : text && (latinTables || table == 0) ? text : table;
  bool plainLetter = text == LayoutTables[0][scan] || text == LayoutTables[3][scan];
  KeyState.altGrChar = scan && text && !typed && KeyState.keyDown[kScanAlt] && !KeyState.keyDown[kScanCtrl] &&
                       !plainLetter && KeyState.lastChar == text;
  SwitchLayout();
  uint8_t after = KeyState.layout;
  if (after != before && layoutChangeHandler) layoutChangeHandler(after);
}

void KeyboardInterrupt() {
  KeyInput input;
  if (PortPending() == 0) SourcePump(0);
  if (PortPop(&input)) KeyboardHandleCode(input.code, input.typed, input.text);
}

void KeyboardInputPass() {
  SourcePump(0);
  KeyInput first, second;
  while (PortPeek(0, &first)) {
    bool prefixed = first.code == 0xE0;
    if (prefixed && !PortPeek(1, &second)) return;  // the rest of the key has not come yet
    bool make = ((prefixed ? second.code : first.code) & 0x80) == 0;
    for (int i = prefixed ? 2 : 1; i > 0 && PortPop(&first); --i)
      KeyboardHandleCode(first.code, first.typed, first.text);
    if (make) return;
  }
}

bool KeyboardBytesWaiting() { return PortPending() > 0 || SourceBytesWaiting(); }

bool KeyboardAvailable() { return PortPending() > 0 || (AttachedSource() && !SourceEnded()); }

void KeyboardWait(int timeoutMs) {
  if (eventPumpWork) eventPumpWork();
  if (PortPending() > 0 || !KeyboardAvailable()) return;
  if (AttachedSource()->anyThread) PortWait(timeoutMs);
  else SourcePump(timeoutMs);
}

// The DOS tick also kept the BIOS keyboard buffer filled with "y" for programs
// the console started; here such a program gets a standard input that answers "y".
void TimerHook() {
  if (KeyState.keyDown[kScanEsc] || PortTakeEscape() || SourceEscapeWaiting() || SourceCloseRequested())
    KeyState.escPressed = 1;
}

bool EscapeRequested() {
  constexpr auto kPumpInterval = std::chrono::milliseconds(20);
  const KeySource* source = AttachedSource();
  if (source && source->pumpEvents) {
    static std::chrono::steady_clock::time_point nextPump;
    auto now = std::chrono::steady_clock::now();
    if (now >= nextPump) {
      nextPump = now + kPumpInterval;
      source->pumpEvents();
      if (eventPumpWork) eventPumpWork();
      TimerHook();
    }
  }
  return KeyState.escPressed != 0;
}

bool KeyboardCloseRequested() { return SourceCloseRequested(); }

void InstallTimerHook() { SetTimerTick(TimerHook); }

void RemoveTimerHook() { SetTimerTick(nullptr); }

void WaitForAnyKey() {
  constexpr int kPollMs = 20;
  while (KeyState.lastScan == 0 && KeyboardAvailable()) {
    KeyboardWait(kPollMs);
    KeyboardInterrupt();
  }
  // The key has done its work: it does not act again on whoever polls next.
  uint8_t scan = KeyState.lastScan;
  if (scan) KeyState.keyDown[scan] = 0;
}

void SetLayoutChangeHandler(LayoutChangeHandler handler) { layoutChangeHandler = handler; }

void SetEventPumpWork(void (*work)()) { eventPumpWork = work; }

void DropQueuedKeys() {
  PortClear();
  for (auto& key : KeyState.keyDown) key = 0;
  KeyState.lastChar = 0;
  KeyState.lastScan = 0;
  KeyState.escPressed = 0;
  KeyState.altGrChar = 0;
}

void ClearKeyState() {
  DropQueuedKeys();
  KeyState.layout = 0;
  KeyState.shiftLatch = 0;
}
