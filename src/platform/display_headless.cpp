// The headless backend: no window. Frames stay in memory (display.cpp keeps the
// last one); input comes only from the scripted queue. A wait sleeps, so a frame
// loop without input does not spin a core.
#include <ctime>

#include "platform/display_backend.h"

int HeadlessDisplayWait(int timeoutMs, bool inputPending) {
  if (inputPending) return 1;
  if (timeoutMs > 0) {
    timespec pause{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return 0;
}
