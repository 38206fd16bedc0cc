// Which source the keyboard takes its bytes from, and its attachment by
// InstallKeyboard / RemoveKeyboard.
#include "input/key_source.h"

#include "input/key_port.h"
#include "input/keyboard.h"

namespace {

const KeySource* chosenSource = nullptr;
int installDepth = 0;

// Releases still waiting in the port are handled, so no key stays held (and a
// Shift wrapped around a typed character gives its layout back); presses are
// dropped.
void ReleaseWaitingKeys() {
  KeyInput input;
  while (PortPop(&input)) {
    if (input.code & 0x80) KeyboardHandleCode(input.code);
  }
}

}  // namespace

const KeySource* ActiveKeySource() { return chosenSource ? chosenSource : TerminalKeySource(); }

void SetKeySource(const KeySource* source) {
  chosenSource = source;
  if (installDepth > 0 && AttachedSource() != ActiveKeySource()) {
    SourceDetach();
    ReleaseWaitingKeys();
    SourceAttach(ActiveKeySource());
  }
}

// On DOS this also switched the keyboard lights off and set the fastest repeat;
// a host keyboard keeps the user's own settings.
void InstallKeyboard() {
  if (installDepth++ > 0) return;
  PortClear();
  SourceAttach(ActiveKeySource());
}

void RemoveKeyboard() {
  if (installDepth == 0 || --installDepth > 0) return;
  SourceDetach();
  ReleaseWaitingKeys();
}
