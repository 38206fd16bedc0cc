// The clipped drawing primitives over VideoState's back buffer.
#include "graphics/primitives.h"

#include <cstdlib>

#include "graphics/video.h"
#include "platform/strings.h"

namespace {

// pixelShift is the base-2 logarithm of the pixel size: shifts of 0, 1 and 2 give 1, 2 and 4
// bytes.
int BytesPerPixel() { return 1 << VideoState.pixelShift; }

// Takes screen coordinates that are already clipped. Rows follow each other without padding, so
// with 640 columns and a shift of 2, (10, 2) lies at (10 + 1280) * 4 = byte 5160.
uint8_t* PixelAddress(int x, int y) {
  size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * VideoState.modeInfo.xResolution;
  return VideoState.backBuffer + (index << VideoState.pixelShift);
}

struct ClipBox {
  int left, top, right, bottom;
};

// The clip rectangle, kept inside the screen as well: the toolkit writes the
// rectangle directly, and no rectangle may make a primitive leave the buffer.
ClipBox Clip() {
  ClipBox box{VideoState.clipLeft, VideoState.clipTop, VideoState.clipRight,
              VideoState.clipBottom};
  if (box.left < 0) box.left = 0;
  if (box.top < 0) box.top = 0;
  // The edges are inclusive, so 640 columns end at 639.
  if (box.right > VideoState.modeInfo.xResolution - 1) box.right = VideoState.modeInfo.xResolution - 1;
  if (box.bottom > VideoState.modeInfo.yResolution - 1)
    box.bottom = VideoState.modeInfo.yResolution - 1;
  return box;
}

bool InsideClip(int x, int y) {
  ClipBox clip = Clip();
  return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

void StorePixel(uint8_t* at, uint32_t colour) {
  int bytes = BytesPerPixel();
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(colour >> (8 * i));
}

// The caller chooses how many low bytes count: GetPixel reads the whole pixel, while PutImageKeyed
// can leave out the top byte.
uint32_t LoadPixel(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

// A horizontal run in screen coordinates cut to the clip rectangle. False when
// nothing of it is left; else x and count are the visible part and skip is the
// number of places cut off at its left end.
bool ClipSpan(int* x, int y, int* count, int* skip) {
  *skip = 0;
  if (VideoState.backBuffer == nullptr || *count <= 0) return false;
  ClipBox clip = Clip();
  // Held in 64 bits because x + count may exceed the int range.
  int64_t last = static_cast<int64_t>(*x) + *count - 1;
  if (*x > clip.right || y > clip.bottom || y < clip.top || last < clip.left) return false;
  // With a clip of 0 to 639, x = -5 and count = 700 first give count 645, then skip 5, count 640
  // and x 0.
  if (last > clip.right) *count = clip.right - *x + 1;
  if (*x < clip.left) {
    *skip = clip.left - *x;
    *count -= *skip;
    *x = clip.left;
  }
  return true;
}

void RecordPixel(int x, int y, uint32_t colour, PixelRecordList* list, int* index) {
  // -1 ends the list, so it cannot also stand for a column; the pixel itself is still read and
  // drawn at x.
  list[*index] = x == -1 ? -2 : x;
  list[*index + 1] = y;
  // The old colour must be read before PutPixel overwrites it. Pixels outside the clip rectangle
  // are recorded too, with colour 0.
  list[*index + 2] = static_cast<int32_t>(GetPixel(x, y));
  PutPixel(x, y, colour);
  // The list is terminated after each pixel; index then stops on this -1, so the next triplet
  // overwrites it.
  list[*index + 3] = -1;
  *index += 3;
}

void RecordRow(int x0, int x1, int y, uint32_t colour, PixelRecordList* list, int* index) {
  for (int x = x0; x <= x1; ++x) RecordPixel(x, y, colour, list, index);
}

void RecordColumn(int x, int y0, int y1, uint32_t colour, PixelRecordList* list, int* index) {
  for (int y = y0; y <= y1; ++y) RecordPixel(x, y, colour, list, index);
}

void Order(int* low, int* high) {
  if (*low > *high) {
    int t = *low;
    *low = *high;
    *high = t;
  }
}

}  // namespace

ImageBlock* NewImage(int width, int height) {
  // The header has two bytes for each side, hence the limit of 65535. A side of 0 is allowed and
  // gives a block with the header alone.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
  // For 640 x 480 and a shift of 2 this is 4 + 1228800 bytes.
  size_t bytes = kImageHeaderSize + (static_cast<size_t>(width) * height << VideoState.pixelShift);
  ImageBlock* image = static_cast<ImageBlock*>(std::calloc(bytes, 1));
  if (image == nullptr) return nullptr;
  image[0] = static_cast<uint8_t>(width >> 8);
  image[1] = static_cast<uint8_t>(width);
  image[2] = static_cast<uint8_t>(height >> 8);
  image[3] = static_cast<uint8_t>(height);
  return image;
}

void FreeImage(ImageBlock* image) { std::free(image); }

int ImageWidth(const ImageBlock* image) {
  return image == nullptr ? 0 : (image[0] << 8) | image[1];
}

int ImageHeight(const ImageBlock* image) {
  return image == nullptr ? 0 : (image[2] << 8) | image[3];
}

void PutPixel(int x, int y, uint32_t colour) {
  // The clip rectangle is in screen coordinates, so the view origin is added before the test.
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  if (VideoState.backBuffer == nullptr || !InsideClip(x, y)) return;
  StorePixel(PixelAddress(x, y), colour);
}

uint32_t GetPixel(int x, int y) {
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  if (VideoState.backBuffer == nullptr || !InsideClip(x, y)) return 0;
  return LoadPixel(PixelAddress(x, y), BytesPerPixel());
}

void FillSpan(int x, int y, int count, uint32_t colour) {
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  int skip;
  if (!ClipSpan(&x, y, &count, &skip)) return;
  FillMemory(PixelAddress(x, y), colour, count, BytesPerPixel());
}

void PutSpan(int x, int y, int count, const void* pixels) {
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  int skip;
  if (pixels == nullptr || !ClipSpan(&x, y, &count, &skip)) return;
  // Skips the pixels cut off at the left so that element i still lands at x + i: with skip 5 and
  // 4-byte pixels the copy starts at byte 20.
  const uint8_t* source = static_cast<const uint8_t*>(pixels) + (skip << VideoState.pixelShift);
  CopyMemory8(PixelAddress(x, y), source, count << VideoState.pixelShift);
}

void GetSpan(int x, int y, int count, void* pixels) {
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  int skip;
  if (pixels == nullptr || !ClipSpan(&x, y, &count, &skip)) return;
  // Entries outside the visible part keep what the caller had there; GetImage relies on this for
  // its zeros.
  uint8_t* target = static_cast<uint8_t*>(pixels) + (skip << VideoState.pixelShift);
  CopyMemory8(target, PixelAddress(x, y), count << VideoState.pixelShift);
}

void VLine(int x, int y, int count, uint32_t colour) {
  x += VideoState.viewLeft;
  y += VideoState.viewTop;
  if (VideoState.backBuffer == nullptr || count <= 0) return;
  ClipBox clip = Clip();
  // Clips as ClipSpan does, but along y, again with a 64-bit end.
  int64_t end = static_cast<int64_t>(y) + count - 1;
  if (y > clip.bottom || x < clip.left || x > clip.right || end < clip.top) return;
  int last = end > clip.bottom ? clip.bottom : static_cast<int>(end);
  if (y < clip.top) y = clip.top;
  for (; y <= last; ++y) StorePixel(PixelAddress(x, y), colour);
}

// Integer Bresenham, left to right; these exact pixels are part of the look.
void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
  // Swapping the ends makes a line give the same pixels in whichever direction it is asked for.
  if (x1 < x0) {
    int tx = x0, ty = y0;
    x0 = x1;
    y0 = y1;
    x1 = tx;
    y1 = ty;
  }
  int dx = x1 - x0;
  int dy = y1 >= y0 ? y1 - y0 : y0 - y1;
  int step = y1 >= y0 ? 1 : -1;
  int x = x0, y = y0;
  // Steep lines advance y every time and x only when e is negative. From (0, 0) to (1, 3), e is 0,
  // -1, 1, 0 at the pixels (0, 0), (0, 1), (1, 2), (1, 3).
  if (dx < dy) {
    int e = (dy - 2 * dx) >> 1;
    for (int i = 0; i <= dy; ++i) {
      PutPixel(x, y, colour);
      if (e < 0) {
        x += 1;
        e += dy - dx;
      } else {
        e -= dx;
      }
      y += step;
    }
  } else {
    // Here the sign works the other way round: y steps when e is not negative. From (0, 0) to (4,
    // 2), e alternates between 0 and -2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    int e = (2 * dy - dx) >> 1;
    for (int i = 0; i <= dx; ++i) {
      PutPixel(x, y, colour);
      if (e < 0) {
        e += dy;
      } else {
        e -= dx - dy;
        y += step;
      }
      x += 1;
    }
  }
}

void DrawRect(int x0, int y0, int x1, int y1, uint32_t colour) {
  Order(&x0, &x1);
  Order(&y0, &y1);
  FillSpan(x0, y0, x1 - x0 + 1, colour);
  FillSpan(x0, y1, x1 - x0 + 1, colour);
  // The sides leave out the corner rows already drawn. For a rectangle 1 or 2 rows high the count
  // is -1 or 0 and VLine draws nothing.
  VLine(x0, y0 + 1, y1 - y0 - 1, colour);
  VLine(x1, y0 + 1, y1 - y0 - 1, colour);
}

void FillRect(int x0, int y0, int x1, int y1, uint32_t colour) {
  Order(&x0, &x1);
  Order(&y0, &y1);
  for (int y = y0; y <= y1; ++y) FillSpan(x0, y, x1 - x0 + 1, colour);
}

int DrawRectRecorded(int x0, int y0, int x1, int y1, uint32_t colour, PixelRecordList* list,
                     int start) {
  int index = start;
  // Without a list nothing is drawn either.
  if (list == nullptr) return start;
  list[index] = -1;
  Order(&x0, &x1);
  Order(&y0, &y1);
  RecordRow(x0, x1, y0, colour, list, &index);
  // No pixel may be recorded twice, as the second record would hold the new colour instead of the
  // old one. So a flat or one-column rectangle records its line once, and the columns leave out
  // the corners. A 3 x 3 outline makes 8 triplets and returns start + 24.
  if (y1 != y0) RecordRow(x0, x1, y1, colour, list, &index);
  RecordColumn(x0, y0 + 1, y1 - 1, colour, list, &index);
  if (x1 != x0) RecordColumn(x1, y0 + 1, y1 - 1, colour, list, &index);
  return index;
}

ImageBlock* GetImage(int x, int y, int width, int height) {
  if (VideoState.backBuffer == nullptr) return nullptr;
  ImageBlock* image = NewImage(width, height);
  if (image == nullptr) return nullptr;
  size_t rowBytes = static_cast<size_t>(width) << VideoState.pixelShift;
  for (int row = 0; row < height; ++row)
    GetSpan(x, y + row, width, ImagePixels(image) + row * rowBytes);
  return image;
}

void PutImage(int x, int y, const ImageBlock* image) {
  if (image == nullptr) return;
  int width = ImageWidth(image), height = ImageHeight(image);
  // The row size follows the current pixelShift, not anything stored in the block, so an image
  // made under another pixel size would be read wrongly.
  size_t rowBytes = static_cast<size_t>(width) << VideoState.pixelShift;
  for (int row = 0; row < height; ++row)
    PutSpan(x, y + row, width, image + kImageHeaderSize + row * rowBytes);
}

// The key is compared with the pixel's first pixelShift + 1 bytes: the top byte of
// a 32-bit pixel does not take part.
void PutImageKeyed(int x, int y, const ImageBlock* image, uint32_t key) {
  if (image == nullptr) return;
  int width = ImageWidth(image), height = ImageHeight(image);
  int bytes = BytesPerPixel();
  // A 32-bit pixel is compared and redrawn by its low 3 bytes: its top byte becomes 0 in the back
  // buffer, and a key with bits above those bytes never matches. The source pointer still advances
  // by the full pixel size.
  int compared = VideoState.pixelShift + 1;
  const uint8_t* pixel = image + kImageHeaderSize;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column, pixel += bytes) {
      uint32_t value = LoadPixel(pixel, compared);
      if (value != key) PutPixel(x + column, y + row, value);
    }
}
