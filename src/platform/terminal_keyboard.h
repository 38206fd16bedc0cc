// The terminal's key decoder: keys read from stdin become host-neutral events.
#pragma once
#include <cstdint>

// True when stdin is a terminal keys can be read from.
bool TerminalHasKeyboard();

enum class TerminalKey : uint8_t {
  None, Character, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Backspace, Enter, Escape, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};

struct TerminalKeyEvent {
  TerminalKey key = TerminalKey::None;
  uint8_t character = 0;  // CP866, for TerminalKey::Character
  bool alt = false, shift = false, ctrl = false;
};

// Raw key mode on/off (no echo, no line buffering, keypad decoding).
void TerminalKeyboardOn();
void TerminalKeyboardOff();
// Waits up to timeoutMs for a key: 1 with *event filled, 0 none, -1 no terminal.
int TerminalPollKey(TerminalKeyEvent* event, int timeoutMs);
// Decodes length bytes as they would come from the terminal, no more arriving
// after them (a lone Esc at the end is Esc); up to capacity events, returns how
// many. Bytes that make no key are passed over, as TerminalPollKey does.
int TerminalDecodeBytes(const uint8_t* bytes, int length, TerminalKeyEvent* events, int capacity);
