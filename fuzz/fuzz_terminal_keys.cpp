// The terminal's key decoder (DecodeEscape and the rest) on bytes as they come
// from a terminal: escape and control sequences, modifiers, UTF-8.
#include <cstddef>
#include <cstdint>

#include "platform/terminal_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kCapacity = 64;
  TerminalKeyEvent events[kCapacity];
  int length = size > 4096 ? 4096 : static_cast<int>(size);
  int count = TerminalDecodeBytes(data, length, events, kCapacity);
  if (count < 0 || count > kCapacity || count > length) __builtin_trap();
  for (int i = 0; i < count; ++i)
    if (events[i].key == TerminalKey::None) __builtin_trap();  // every event is a key
  return 0;
}
