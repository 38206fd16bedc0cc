/*
 * Polls a condition against the steady clock, so a change of the system's time can neither stretch
 * nor cut a wait.
 */
#include "support/wait.h"

#include <chrono>
#include <thread>

bool WaitUntil(int timeoutMs, const std::function<bool()>& done, int stepMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const bool last = std::chrono::steady_clock::now() >= deadline;
    if (done()) return true;
    if (last) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}
