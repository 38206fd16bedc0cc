// The keys the text widgets (Edit, List) act on, by scan code. A key acts when its
// flag in KeyState.keyDown is set and clears the flag when it acts, so a held key
// acts again only when the keyboard's repeat sets it anew; a key whose condition
// fails keeps its flag.
#pragma once
#include <cstdint>

#include "input/keyboard.h"

constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanLeft = 0x4B, kScanRight = 0x4D, kScanEnd = 0x4F,
                  kScanDown = 0x50, kScanDelete = 0x53;

inline bool KeyHeld(uint8_t scan) { return KeyState.keyDown[scan] != 0; }
inline void ConsumeKey(uint8_t scan) { KeyState.keyDown[scan] = 0; }
// The character of the key last pressed, 0 when none waits.
inline uint8_t TypedChar() { return KeyState.lastChar; }
inline void ConsumeChar() { KeyState.lastChar = 0; }
