// Pictures read from files and converted at once into ImageBlocks in the pixel
// format of the current mode (PackColor): Windows BMP files, 16-colour icon files
// and the images of the program's image pack. A picture is valid only in the mode
// that was set when it was loaded. Every loader returns a new block, which the
// caller releases with FreeImage, or null: a null picture is never an error, it is
// simply not drawn (PutImage draws nothing for null).
//
// Damaged files yield null: a header or directory cut short, a size or an offset
// that runs past the end of the file, a width or height of 0 or above
// kMaxPictureSide. Nothing is ever read past the file's data.
#pragma once
#include <string>

#include "graphics/primitives.h"

constexpr int kMaxPictureSide = 8192;

// An uncompressed 8-bit (palette) or 24-bit BMP, bottom-up or top-down (negative
// height). Null for other depths, compressed files, palettes beyond 256 entries.
ImageBlock* LoadBmp(const char* path);
// The one 16-colour image that follows the directory of an icon file.
ImageBlock* LoadIcon(const char* path);
// The first entry of the pack whose name begins with the requested name, compared
// without regard to case (CompareNoCaseN over the name's length). Null when the
// pack cannot be opened or no entry matches.
ImageBlock* LoadPackImage(const char* packPath, const char* name);
// True when every image of the pack lies whole inside the file; otherwise
// *problem (when given) says why, as words that follow the file's name.
bool CheckPackFile(const char* packPath, std::string* problem);
