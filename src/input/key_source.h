// Input sources of the keyboard: each delivers PC set-1 bytes (make codes, break
// codes with bit 7 set, E0h prefixes) to the keyboard's port, where
// KeyboardInterrupt takes them one by one.
#pragma once
#include <cstdint>

// One byte from a source. typed is 0, or the character the host made of a make
// code (every character a terminal types, a Cyrillic letter too while the Latin
// layout is active). text is 0, or the character the desktop's own keyboard
// layout made of the key (the window's text input).
struct KeyInput {
  uint8_t code;
  uint8_t typed;
  uint8_t text = 0;
};

struct KeySource {
  const char* name;
  // Stores up to capacity bytes, waiting up to timeoutMs for the first. Returns the
  // count, 0 when nothing came, -1 when the source has ended and no key can come.
  int (*read)(KeyInput* out, int capacity, int timeoutMs);
  void (*attach)();  // InstallKeyboard; may be null
  void (*detach)();  // RemoveKeyboard; may be null
  // True when read may run on the keyboard thread (the terminal); false when only
  // the main flow may call it (a window whose events are pumped by the frame loop).
  bool anyThread;
  // Safe on any thread: true while an Esc press waits in the source, not read yet
  // (a window whose events the main flow pumped). The timer hook asks it so that
  // Esc is latched while no one reads the source. May be null.
  bool (*escapeWaiting)() = nullptr;
  // Main flow only: takes in the events waiting in the window system without
  // reading any key, so that escapeWaiting and closeRequested see what the user
  // did during a long run. May be null.
  void (*pumpEvents)() = nullptr;
  // Safe on any thread: true once the user closed the window the keys come from.
  // May be null.
  bool (*closeRequested)() = nullptr;
  // Main flow only: true while bytes wait in the source, not read yet. May be null.
  bool (*bytesWaiting)() = nullptr;
};

// Replaces the source chosen by default (the terminal when stdin is one in the
// foreground, else none); null goes back to the default. Takes effect at once when
// the keyboard is installed. A window registers itself while it is open.
void SetKeySource(const KeySource* source);
// The source InstallKeyboard attaches now (null: no keyboard).
const KeySource* ActiveKeySource();

// The terminal: each key becomes its make code then its break code, modifiers
// around it. Null when stdin is no terminal or the process is in the background.
const KeySource* TerminalKeySource();

// A scripted source for tests: delivers the bytes given, then ends. threaded picks
// the variant that is read on the keyboard thread.
const KeySource* ScriptedKeySource(bool threaded = false);
void ScriptKeyCodes(const uint8_t* codes, int count);

// The window (SDL or headless display) as a keyboard: the set-1 codes its events
// became, read by the main flow, which also pumps the window's events. The
// opener of the window registers it while the display is open. On the headless
// display only scripted codes come: once they are read the source has ended.
const KeySource* WindowKeySource();
// Makes the window the keyboard; the source chosen before it is kept to be given
// back (the default one as the default, so that it is chosen afresh). Does
// nothing while the window already is the keyboard.
void TakeWindowKeyboard();
// Gives the keyboard back to the source chosen before TakeWindowKeyboard, unless
// the window is still open (a window kept open stays the keyboard).
void GiveBackWindowKeyboard();
