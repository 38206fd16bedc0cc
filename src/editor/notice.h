// Notices: what the editor reports that its dialogs do not show (a Dos Shell
// without a terminal, a save that failed). A small modal window on the Task
// with the text and an OK button; the text also goes to the log.
#pragma once

// Opens the notice over everything; nothing behind it takes input until OK.
void ShowNotice(const char* text);
