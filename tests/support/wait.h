// Waiting for what another process does: polled against a deadline in real
// time, so that a loaded machine makes a wait longer but never makes it fail
// sooner than its limit.
#pragma once
#include <functional>

// The limit for anything a child program must do or show before a test goes on
// (start, draw, answer, end). Generous: a sanitized program on a machine busy
// with other suites starts many times slower than alone, and a wait only lasts
// this long when what it waits for never comes.
constexpr int kPatientMs = 60000;

// Calls done() every stepMs until it holds or timeoutMs of real time have passed;
// true when it held. The last try comes after the deadline, so a poll that was
// slow itself does not lose the wait.
bool WaitUntil(int timeoutMs, const std::function<bool()>& done, int stepMs = 20);
