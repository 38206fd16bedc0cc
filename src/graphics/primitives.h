// Drawing into the back buffer: pixels, runs, lines, rectangles and images. Every
// coordinate is relative to the view origin (VideoState.viewLeft, viewTop) and
// nothing is written outside the inclusive clip rectangle. Colours are packed
// values (PackColor). With no graphics mode set nothing is drawn.
#pragma once
#include <cstdint>

// A rectangular image in the pixel format of the mode it was made in: bytes 0-1
// width, 2-3 height (most significant byte first), then the pixels row by row.
// A block is a plain heap allocation: NewImage makes one, FreeImage releases it.
using ImageBlock = uint8_t;
constexpr int kImageHeaderSize = 4;

ImageBlock* NewImage(int width, int height);  // pixels zero; null when it cannot be made
void FreeImage(ImageBlock* image);
int ImageWidth(const ImageBlock* image);
int ImageHeight(const ImageBlock* image);
inline uint8_t* ImagePixels(ImageBlock* image) { return image + kImageHeaderSize; }

void PutPixel(int x, int y, uint32_t colour);
uint32_t GetPixel(int x, int y);  // 0 outside the clip rectangle
void FillSpan(int x, int y, int count, uint32_t colour);
// pixels: count pixels in the mode's format; element i belongs to x + i.
void PutSpan(int x, int y, int count, const void* pixels);
void GetSpan(int x, int y, int count, void* pixels);  // clipped places are not written
void VLine(int x, int y, int count, uint32_t colour);
void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
void DrawRect(int x0, int y0, int x1, int y1, uint32_t colour);
void FillRect(int x0, int y0, int x1, int y1, uint32_t colour);

// One triplet per drawn pixel (x, y in view coordinates, previous colour), then -1.
// A recorded x of -1 is stored as -2. The caller provides 3 entries per pixel + 1.
using PixelRecordList = int32_t;
// Draws the outline as DrawRect does, recording each pixel from list[start] on;
// returns the index of the terminating -1.
int DrawRectRecorded(int x0, int y0, int x1, int y1, uint32_t colour, PixelRecordList* list,
                     int start);

// A new block of the screen area with top-left corner (x, y); places outside the
// clip rectangle are left zero. Null for a negative size or without graphics.
ImageBlock* GetImage(int x, int y, int width, int height);
void PutImage(int x, int y, const ImageBlock* image);
// As PutImage, but pixels equal to the key colour are left out.
void PutImageKeyed(int x, int y, const ImageBlock* image, uint32_t key);
