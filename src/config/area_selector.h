// The area selector of a FileList line (its word 3): an area name or "ALL",
// optionally followed by "@N" for a new-files list of the last N days.
#pragma once

constexpr int kNewFilesDaysMax = 9999;

// The number of days of a new-files selector ("ALL@7" gives 7), 0 when the
// selector has no "@" followed by a number from 1 to 9999; *nameLength is the
// length of the area name before the "@" (the whole selector when 0).
int SelectorDays(const char* selector, int* nameLength);
