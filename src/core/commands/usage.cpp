// The usage screen: the commands with their explanations from the language file.
#include "core/commands/usage.h"

#include "core/console/console.h"
#include "core/console/messages.h"
#include "input/keyboard.h"

namespace {

void WriteEntry(int index, uint8_t attribute) {
  FormatMessage(messageBuffer, LangEntry(index));
  ConsoleWrite(messageBuffer, attribute);
}

// "KESTRAN2" in grey, then the command word in yellow, then its explanation.
void WriteCommand(const char* word, int entry) {
  ConsoleWrite("KESTRAN2", 7);
  ConsoleWrite(word, 14);
  WriteEntry(entry, 15);
}

}  // namespace

void PrintUsage() {
  WriteEntry(0, 15);
  WriteCommand(" SCAN ", 1);
  WriteCommand(" BUILD", 2);
  WriteCommand(" COMPILE", 3);
  WriteCommand(" GRAPH", 4);
  WriteCommand(" LNG  ", 5);
  ConsoleWrite("KESTRAN2", 7);
  WriteEntry(6, 15);
  WriteEntry(7, 15);
  ConsoleWrite("KESTRAN2 SCAN BUILD\n\r", 15);
  ConsoleWrite("KESTRAN2 GRAPH\n\r\n\r", 15);
  WriteEntry(8, 12);
  WaitForAnyKey();
}
