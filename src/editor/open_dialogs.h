// The configuration dialogs open at a time. Run > Compile replaces Config from
// kestran2.cfg; a dialog still open would write its older working copy back at
// OK, so Compile closes them first, without storing anything.
#pragma once

class Widget;

// A configuration dialog registers its window at EvCreated and forgets it at
// EvClosing.
void RegisterOpenDialog(Widget* dialog);
void ForgetOpenDialog(Widget* dialog);
int OpenDialogCount();

// Posts MsgClose to every open configuration dialog (their working copies are
// dropped, nothing is stored); returns how many there were.
int CloseOpenDialogs();
