// The last way to a description: the user types it on the console.
#include <cstring>

#include "core/console/console.h"
#include "core/console/message_ids.h"
#include "core/console/messages.h"
#include "input/keyboard.h"
#include "scan/describe.h"
#include "scan/unpack_pool.h"

namespace {

constexpr int kPollMs = 20;

void BlankRowFrom(int row, int column) {
  if (row < 0 || row >= kConsoleRows || column < 0 || column >= 80) return;
  std::memset(consoleBuffer + row * 160 + column * 2, 0, static_cast<size_t>((80 - column) * 2));
}

// Each showing replaces the previous one on the prompt row, starting at the same
// column, so the row reads as the prompt with the text so far whether or not the
// message returns to the line start itself.
void ShowPrompt(const char* text, int column) {
  BlankRowFrom(consoleRow, column);
  consoleColumn = column;
  ConsoleWrite(FormatMessage(messageBuffer, LangEntry(kLangTypeDescription), text), 1);
}

}  // namespace

void TypeDescription(char* output, int capacity) {
  if (!output || capacity <= 0) return;
  output[0] = 0;
  if (!KeyboardAvailable()) return;
  int length = 0;
  ++consoleRow;
  FormatMessage(messageBuffer, LangEntry(kLangTypeDescription), "");
  const int promptColumn = ConsoleQuestionColumn(messageBuffer);
  ShowPrompt(output, promptColumn);
  ConsoleShowRow();
  // Ends on Enter, or when the keyboard goes away (what was typed is kept).
  while (!KeyState.keyDown[kScanEnter] && KeyboardAvailable()) {
    KeyboardWait(kPollMs);
    KeyboardInterrupt();
    ServeUnpackers();  // the ones running ahead keep going while the user types
    if (KeyState.keyDown[kScanBackspace]) {
      if (length > 0) output[--length] = 0;
      KeyState.keyDown[kScanBackspace] = 0;
      ShowPrompt(output, promptColumn);
    }
    uint8_t typed = KeyState.lastChar;
    if (typed) {
      if (length < capacity - 1) {
        output[length++] = static_cast<char>(typed);
        output[length] = 0;
      }
      KeyState.lastChar = 0;
      ShowPrompt(output, promptColumn);
    }
  }
  KeyState.keyDown[kScanEnter] = 0;
  ConsoleShowRow();  // what was typed, where the prompt was shown as a plain line
  BlankRowFrom(consoleRow, 0);
  --consoleRow;
  ConsoleWrite("", 0);
}
