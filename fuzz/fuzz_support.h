// Shared by the fuzz targets: a private scratch directory (the current
// directory of the fuzzing process) and the files written into it.
#pragma once
#include <cstddef>
#include <cstdint>

// Makes the scratch directory the current one on the first call (removed when
// the process ends) and sets the process-wide records up as a quiet console
// run: no log, Visual NONE.
void FuzzStart();
// Writes the bytes to name inside the scratch directory; returns name.
const char* FuzzFile(const char* name, const uint8_t* data, size_t size);

// Description extraction of one area file named name in the scratch directory,
// with the one Comment rule kind/format and a CutComm line (set once). The
// file to pass to DescribeFile.
struct DescribedFile;
DescribedFile* FuzzDescribeRules(const char* kind, const char* format, const char* name);
// The configuration load with one Area line per {path, name} of areas (count
// of them) and AreaInfo files.dat, then every area's records read as SCAN
// (inBlock false) or BUILD (true) reads them.
void FuzzReadAreaDatabase(const char* const (*areas)[2], int count, bool inBlock);
// The editor's graphics mode on the headless display (opened once).
void FuzzGraphics();
// Draws every glyph of the font, at the origin and clipped at the screen's edge.
void FuzzDrawAllGlyphs();
