// Inside the keyboard: the port where bytes from the source wait for
// KeyboardInterrupt, and the keyboard thread that reads a threaded source and
// runs the timer hook's tick.
#pragma once
#include "input/key_source.h"

// Adds the bytes of one key event; when they do not all fit, the event is dropped
// whole (an overrun loses keys, never half a key).
void PortPush(const KeyInput* inputs, int count);
// Takes the oldest waiting byte; false when none.
bool PortPop(KeyInput* input);
int PortPending();
// The waiting byte at that offset from the oldest; false when there is none.
bool PortPeek(int offset, KeyInput* input);
// Waits up to timeoutMs for a byte or a PortWake; true when a byte is waiting.
bool PortWait(int timeoutMs);
void PortWake();
void PortClear();
// True when an Esc press waits. Presses typed before it are dropped (their releases
// stay), so keys typed ahead during a long run do not answer the question that the
// Esc brings up.
bool PortTakeEscape();

// The attached source: attach on InstallKeyboard, detach on RemoveKeyboard.
void SourceAttach(const KeySource* source);
void SourceDetach();
const KeySource* AttachedSource();
// True once the attached source has ended (or when none is attached).
bool SourceEnded();
// Safe on any thread: the attached source reports an Esc press it holds unread.
bool SourceEscapeWaiting();
// Safe on any thread: the user closed the window the attached source reads.
bool SourceCloseRequested();
// True when the attached source, read by the main flow, holds bytes not read yet.
bool SourceBytesWaiting();
// Reads the attached source from the main flow when it is not threaded (no-op for
// a threaded one, whose thread reads it). While the timer ticks, its work is done
// on what came at once, so an Esc among the bytes drops the presses typed before
// it before anyone handles them.
void SourcePump(int timeoutMs);
// Runs work on the keyboard thread about every 20 ms (and after each pump of a
// source the main flow reads); null stops it.
void SetTimerTick(void (*work)());
