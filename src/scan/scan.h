#pragma once
// SCAN: refreshes the area database from every area directory.
void ScanAreas();
