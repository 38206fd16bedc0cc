/*
 * Gives each widget a text of its own, independent of the caller's buffer.
 */
#include "widgets/text_copy.h"

#include <cstdlib>
#include <cstring>

char* CopyWidgetText(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}
