// Shared by the picture loaders: a file opened with its length known, so that every
// size and offset can be checked against the data before anything is read, the
// byte orders of the formats, and the storing of packed pixels into an ImageBlock.
#pragma once
#include <cstdint>

#include "graphics/primitives.h"

struct PictureFile {
  int handle = -1;
  uint32_t length = 0;
};

// False when the file cannot be opened.
bool PictureOpen(const char* path, PictureFile* file);
int PictureClose(PictureFile* file);  // the result of FileClose
// True when count bytes from position lie inside the file.
bool PictureHas(const PictureFile& file, uint64_t position, uint64_t count);
// Reads exactly count bytes from position; false when the file holds fewer.
bool PictureReadAt(PictureFile* file, uint64_t position, void* buffer, int count);

uint32_t ReadLittle16(const uint8_t* bytes);
uint32_t ReadLittle32(const uint8_t* bytes);
uint32_t ReadBig16(const uint8_t* bytes);
uint32_t ReadBig32(const uint8_t* bytes);

// Stores a packed colour of the current mode at (x, y) of the block.
void StoreImagePixel(ImageBlock* image, int x, int y, uint32_t colour);
// Converts rows of red, green, blue bytes, top row first, into the block: the
// format of the image pack and of the cursor shapes. False when the file ends early.
bool ReadRgbRows(PictureFile* file, uint64_t position, ImageBlock* image);
