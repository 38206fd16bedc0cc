#include "config/area_selector.h"

#include "platform/strings.h"

int SelectorDays(const char* selector, int* nameLength) {
  int length = StringLength(selector);
  *nameLength = length;
  int at = length - 1;
  while (at >= 0 && selector[at] >= '0' && selector[at] <= '9') --at;
  // "@" and one to four digits: more digits than 9999 has are no day count.
  if (at < 0 || selector[at] != '@' || at == length - 1 || length - 1 - at > 4) return 0;
  int days = 0;
  for (int i = at + 1; i < length; ++i) days = days * 10 + (selector[i] - '0');
  if (days < 1 || days > kNewFilesDaysMax) return 0;
  *nameLength = at;
  return days;
}
