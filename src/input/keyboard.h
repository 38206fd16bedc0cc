// Keyboard state fed with PC set-1 make and break codes by the active input source.
#pragma once

// Attach / detach the keyboard source (terminal raw mode, window, script).
void InstallKeyboard();
void RemoveKeyboard();
// While the console is open: Esc held latches escPressed, also while no one polls.
void InstallTimerHook();
void RemoveTimerHook();
// Waits until a key is pressed (the usage screen's closing wait); returns at once
// when there is no keyboard at all.
void WaitForAnyKey();
