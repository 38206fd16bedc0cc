#pragma once
// SCAN: refreshes the area database from every area directory.
void ScanAreas();
// Deletes everything inside directory, recursively, leaving the directory itself.
void ClearTempDirectory(const char* directory);
