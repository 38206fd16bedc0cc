// The window as a key source: the set-1 codes the display made of the window's
// key events. Only the main flow reads it, because reading pumps the window's
// events (SDL wants them handled on the thread that opened the window).
//
// Esc during a long run: the main flow pumps the window on every frame it
// presents (each console write), on every keyboard poll, and every 20 ms where
// SCAN and BUILD look for Esc (EscapeRequested); the display counts the Esc
// presses it queued, and the timer hook asks that count, so an Esc is latched
// in escPressed even though no one reads the source until the question is
// asked. A close request of the window is latched the same way and answers the
// question with Y.
#include "input/key_source.h"
#include "input/keyboard.h"
#include "input/terminal_keys.h"
#include "platform/display.h"

namespace {

// The codes of a character that the desktop typed without a key of its own: the
// key that gives it in the active layout, as a terminal types it.
constexpr int kTextKeyBytes = 16;

int TakeCodes(KeyInput* out, int capacity) {
  int count = 0;
  while (count < capacity) {
    if (capacity - count < kTextKeyBytes && count > 0) break;
    uint8_t text = 0;
    int code = DisplayReadKey(&text);
    if (code < 0) break;
    if (code == 0) {
      TerminalKeyEvent event{};
      event.key = TerminalKey::Character;
      event.character = text;
      count += TerminalKeyCodes(event, KeyState.layout, out + count, capacity - count);
      continue;
    }
    out[count++] = KeyInput{static_cast<uint8_t>(code), 0, text};
  }
  return count;
}

// Waits for the window's events only when none are queued; a headless display
// has no keyboard of its own, so once its scripted codes are taken and its
// timeline is exhausted it has ended, as has a window the user closed.
int ReadWindow(KeyInput* out, int capacity, int timeoutMs) {
  if (!DisplayIsOpen() || capacity <= 0) return DisplayIsOpen() ? 0 : -1;
  int count = TakeCodes(out, capacity);
  if (count == 0 && timeoutMs > 0 && DisplayIsHeadless()) {
    // A wait for a key outside the frame loop (a question asked inside the
    // editor) goes through the timeline instead of waiting for frames that do not come.
    while (count == 0 && !DisplayInputExhausted()) {
      DisplayAdvanceFrame();
      count = TakeCodes(out, capacity);
    }
  } else if (count == 0 && timeoutMs > 0 && !DisplayQuitRequested()) {
    DisplayWait(timeoutMs);
    count = TakeCodes(out, capacity);
  }
  if (count > 0) return count;
  if (DisplayIsHeadless()) return DisplayInputExhausted() ? -1 : 0;
  return DisplayQuitRequested() ? -1 : 0;
}

void PumpWindowEvents() { DisplayWait(0); }

constexpr KeySource kWindowSource = {"window",           ReadWindow,           nullptr, nullptr, false,
                                     DisplayEscapeWaiting, PumpWindowEvents, DisplayQuitRequested,
                                     DisplayKeysWaiting};

}  // namespace

const KeySource* WindowKeySource() { return &kWindowSource; }

namespace {
const KeySource* keySourceBeforeWindow = nullptr;
}  // namespace

void TakeWindowKeyboard() {
  const KeySource* active = ActiveKeySource();
  if (active == WindowKeySource()) return;
  keySourceBeforeWindow = active == TerminalKeySource() ? nullptr : active;
  SetKeySource(WindowKeySource());
}

void GiveBackWindowKeyboard() {
  if (DisplayIsOpen() || ActiveKeySource() != WindowKeySource()) return;
  SetKeySource(keySourceBeforeWindow);
  keySourceBeforeWindow = nullptr;
}
