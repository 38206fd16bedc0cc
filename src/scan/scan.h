#pragma once
// SCAN: refreshes the area database from every area directory.
void ScanAreas();
// Walks the directory in directoryPath with the mask in fileMask for the area
// being scanned (scanAreaIndex); calls itself for subdirectories first. A
// directory that cannot be listed is logged and sets scanKeepUnseen; -1 when
// it was this directory.
int ScanDirectory();
