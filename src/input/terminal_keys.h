// Terminal key events as set-1 bytes: a key becomes its make code then its break
// code, held modifiers around it (Alt 38h, Ctrl 1Dh, Shift 2Ah for the other case).
#pragma once
#include "input/key_source.h"
#include "platform/terminal_keyboard.h"

// Fills out with the bytes of one event for the given active layout; returns the
// count (0 for events without a key). capacity 16 is always enough.
int TerminalKeyCodes(const TerminalKeyEvent& event, int layout, KeyInput* out, int capacity);
