// The shipped 8 x 16 CP866 screen font, carried inside the program in the font
// file's format (generated at build time from data/font/glyphs.txt), for when
// the FontFile cannot be read.
#pragma once

extern const unsigned char kBuiltInFont[];
extern const unsigned int kBuiltInFontSize;
