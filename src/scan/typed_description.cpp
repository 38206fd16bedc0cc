// The last way to a description: the user types it on the console.
#include <cstring>

#include "core/console.h"
#include "core/messages.h"
#include "input/keyboard.h"
#include "scan/describe.h"

namespace {

constexpr int kPollMs = 20;
constexpr int kPromptMessage = 20;

void ShowPrompt(const char* text) { ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kPromptMessage), text), 1); }

}  // namespace

void TypeDescription(char* output, int capacity) {
  if (!output || capacity <= 0) return;
  output[0] = 0;
  if (!KeyboardAvailable()) return;
  int length = 0;
  ++consoleRow;
  ShowPrompt(output);
  // Ends on Enter, or when the keyboard goes away (what was typed is kept).
  while (!KeyState.keyDown[kScanEnter] && KeyboardAvailable()) {
    KeyboardWait(kPollMs);
    KeyboardInterrupt();
    if (KeyState.keyDown[kScanBackspace]) {
      if (length > 0) output[--length] = 0;
      KeyState.keyDown[kScanBackspace] = 0;
      ShowPrompt(output);
    }
    uint8_t typed = KeyState.lastChar;
    if (typed) {
      if (length < capacity - 1) {
        output[length++] = static_cast<char>(typed);
        output[length] = 0;
      }
      KeyState.lastChar = 0;
      ShowPrompt(output);
    }
  }
  KeyState.keyDown[kScanEnter] = 0;
  if (consoleRow >= 0 && consoleRow < kConsoleRows) std::memset(consoleBuffer + consoleRow * 160, 0, 160);
  --consoleRow;
  ConsoleWrite("", 0);
}
