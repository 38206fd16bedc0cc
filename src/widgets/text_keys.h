// The keys the text widgets (Edit, List) act on, by scan code. A key acts when its
// flag in KeyState.keyDown is set and clears the flag when it acts, so a held key
// acts again only when the keyboard's repeat sets it anew; a key whose condition
// fails keeps its flag.
#pragma once
#include <cstdint>

#include "input/keyboard.h"

constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanLeft = 0x4B, kScanRight = 0x4D, kScanEnd = 0x4F,
                  kScanDown = 0x50, kScanDelete = 0x53, kScanTab = 0x0F, kScanSpace = 0x39,
                  kScanPageUp = 0x49, kScanPageDown = 0x51, kScanInsert = 0x52, kScanF4 = 0x3E,
                  kScanF10 = 0x44;

inline bool KeyHeld(uint8_t scan) { return KeyState.keyDown[scan] != 0; }
inline void ConsumeKey(uint8_t scan) { KeyState.keyDown[scan] = 0; }
inline bool CtrlHeld() { return KeyHeld(kScanCtrl); }
inline bool AltHeld() { return KeyHeld(kScanAlt); }
inline bool ShiftHeld() { return KeyHeld(kScanLeftShift) || KeyHeld(kScanRightShift); }
// The character of the key last pressed, 0 when none waits. A key pressed with
// Ctrl or Alt held is a command, never a character, unless the desktop's layout
// typed it with Alt as its AltGr shift.
inline uint8_t TypedChar() {
  return (CtrlHeld() || AltHeld()) && !KeyState.altGrChar ? 0 : KeyState.lastChar.load();
}
inline void ConsumeChar() { KeyState.lastChar = 0; }
