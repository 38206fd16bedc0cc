// A key source for tests: plays back the set-1 bytes it was given, then ends.
#include <mutex>
#include <vector>

#include "input/key_source.h"

namespace {

// Held for both the bytes and the read position, so a reader on another thread cannot pair a new
// script with the old position.
std::mutex scriptMutex;
std::vector<uint8_t> script;
size_t scriptNext = 0;

int ReadScript(KeyInput* out, int capacity, int) {
  std::lock_guard<std::mutex> lock(scriptMutex);
  // Tested before capacity: a used-up script gives -1 at once, whatever the timeout, while
  // capacity 0 with bytes left gives 0.
  if (scriptNext >= script.size()) return -1;
  int count = 0;
  while (count < capacity && scriptNext < script.size()) out[count++] = KeyInput{script[scriptNext++], 0};
  return count;
}

constexpr KeySource kScripted = {"script", ReadScript, nullptr, nullptr, false};
// Shares script and position with kScripted; bytes read through one are gone for the other.
constexpr KeySource kScriptedThreaded = {"script", ReadScript, nullptr, nullptr, true};

}  // namespace

const KeySource* ScriptedKeySource(bool threaded) { return threaded ? &kScriptedThreaded : &kScripted; }

void ScriptKeyCodes(const uint8_t* codes, int count) {
  std::lock_guard<std::mutex> lock(scriptMutex);
  // Unread bytes of the previous script are dropped; a count of zero or less leaves an empty
  // script, so the next read returns -1.
  script.assign(codes, codes + (count > 0 ? count : 0));
  scriptNext = 0;
}
