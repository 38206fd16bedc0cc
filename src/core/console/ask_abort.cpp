// The console's question whether to stop SCAN or BUILD, asked after Esc.
#include <cstring>

#include "core/console/console.h"
#include "core/console/messages.h"
#include "input/keyboard.h"

namespace {

constexpr int kPollMs = 20;

void BlankConsoleRow(int row) {
  if (row >= 0 && row < kConsoleRows) std::memset(consoleBuffer + row * 160, 0, 160);
}

}  // namespace

void AskAbort(const char* prompt) {
  // The user closed the window: that is the answer Y, and no question waits.
  if (KeyboardCloseRequested()) {
    abortRequested = 1;
    KeyState.escPressed = 0;
    return;
  }
  // Without a keyboard no answer can come: the run goes on.
  if (!KeyboardAvailable()) {
    KeyState.escPressed = 0;
    return;
  }
  ++consoleRow;
  FormatMessage(messageBuffer, prompt ? prompt : "");
  consoleColumn = ConsoleQuestionColumn(messageBuffer);
  ConsoleWrite(messageBuffer, 1);
  ConsoleShowRow();
  // Y and N by scan code, whatever the layout; a keyboard that goes away answers N.
  while (!KeyState.keyDown[kScanY] && !KeyState.keyDown[kScanN] && KeyboardAvailable()) {
    KeyboardWait(kPollMs);
    KeyboardInterrupt();
  }
  if (KeyState.keyDown[kScanY]) abortRequested = 1;
  KeyState.keyDown[kScanY] = 0;
  KeyState.keyDown[kScanN] = 0;
  BlankConsoleRow(consoleRow);
  --consoleRow;
  ConsoleWrite("", 0);
  KeyState.escPressed = 0;
}
