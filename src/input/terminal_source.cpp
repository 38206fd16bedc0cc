// The terminal as a key source: TerminalPollKey's events turned into set-1 bytes
// for the layout active when the key arrives.
#include <unistd.h>

#include "input/key_source.h"
#include "input/keyboard.h"
#include "input/terminal_keys.h"
#include "platform/terminal_keyboard.h"

namespace {

int ReadTerminal(KeyInput* out, int capacity, int timeoutMs) {
  TerminalKeyEvent event;
  int result = TerminalPollKey(&event, timeoutMs);
  if (result <= 0) return result;
  return TerminalKeyCodes(event, KeyState.layout, out, capacity);
}

constexpr KeySource kTerminalSource = {"terminal", ReadTerminal, TerminalKeyboardOn, TerminalKeyboardOff,
                                       true};

// A process in the background of its terminal is stopped when it reads it or
// changes its mode: it has no keyboard.
bool InTerminalForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

}  // namespace

const KeySource* TerminalKeySource() {
  if (!TerminalHasKeyboard() || !InTerminalForeground()) return nullptr;
  return &kTerminalSource;
}
