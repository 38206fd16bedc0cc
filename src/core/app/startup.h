// Process start: start-up screen, configuration, log, language table.
#pragma once

// The start-up sequence: screen, configuration, log, language, font, cursor,
// and the working directory into startDir.
// 0, or -1 when neither configuration file nor the language file could be read,
// or the working directory cannot be held in startDir (the status lines stay
// on the screen; the caller ends with exit code 1).
int StartUp();
// The log line naming the entries the language file lacks (none when it has all).
void LogMissingLanguageEntries();
