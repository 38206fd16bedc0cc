// Loading and releasing the mouse cursor shapes.
#include "graphics/cursor.h"

#include <cstdlib>

#include "graphics/images_file.h"
#include "graphics/video.h"

// Reads the cursor file into an array of separately allocated shapes, each owning its image, and
// hands them out by index. The count grows only after a shape has been read whole, so the slots
// below it are filled and ReleaseCursorShapes frees just those. Shapes are tied to the pixel size
// at loading: after a change of it CursorShapeAt gives null until LoadCursorFile runs again.
CursorShape** cursorShapes = nullptr;
int cursorShapeCount = 0;

namespace {

// One shape from position on; advances position past it. Null when it is damaged.
CursorShape* ReadShape(PictureFile* file, uint64_t* position) {
  uint8_t header[4];
  if (!PictureReadAt(file, *position, header, 4)) return nullptr;
  int width = header[2], height = header[3];
  if (width > kMaxCursorSide || height > kMaxCursorSide) return nullptr;
  CursorShape* shape = static_cast<CursorShape*>(std::malloc(sizeof(CursorShape)));
  if (shape == nullptr) return nullptr;
  // The offsets are signed bytes: 0xF8 means 8 pixels left of the hot spot.
  shape->xOffset = static_cast<int8_t>(header[0]);
  shape->yOffset = static_cast<int8_t>(header[1]);
  shape->pixelShift = VideoState.pixelShift;
  shape->image = NewImage(width, height);
  if (shape->image == nullptr || !ReadRgbRows(file, *position + 4, shape->image)) {
    FreeImage(shape->image);
    std::free(shape);
    return nullptr;
  }
  *position += 4 + static_cast<uint64_t>(width) * height * 3;
  return shape;
}

}  // namespace

void ReleaseCursorShapes() {
  for (int i = 0; i < cursorShapeCount; ++i) {
    FreeImage(cursorShapes[i]->image);
    std::free(cursorShapes[i]);
  }
  std::free(cursorShapes);
  cursorShapes = nullptr;
  cursorShapeCount = 0;
}

int LoadCursorFile(const char* path) {
  ReleaseCursorShapes();
  PictureFile file;
  if (!PictureOpen(path, &file)) return -1;
  uint8_t count = 0;
  bool damaged = !PictureReadAt(&file, 0, &count, 1);
  if (count > 0) {
    cursorShapes = static_cast<CursorShape**>(std::calloc(count, sizeof(CursorShape*)));
    damaged = cursorShapes == nullptr;
  }
  // Shapes start after the count byte. One of 16 x 16 takes 4 + 16 * 16 * 3 = 772 bytes, so the
  // next begins at 773.
  uint64_t position = 1;
  for (int i = 0; i < count && !damaged; ++i) {
    CursorShape* shape = ReadShape(&file, &position);
    if (shape == nullptr) {
      // Loading stops here, because position has not moved past the damaged shape.
      damaged = true;
      break;
    }
    cursorShapes[cursorShapeCount++] = shape;
  }
  // The file is closed on either outcome, but damage decides the result.
  int closed = PictureClose(&file);
  return damaged ? -1 : closed;
}

const CursorShape* CursorShapeAt(int index) {
  if (index < 0 || index >= cursorShapeCount) return nullptr;
  if (cursorShapes[index]->pixelShift != VideoState.pixelShift) return nullptr;
  return cursorShapes[index];
}
