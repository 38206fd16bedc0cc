// Loading and releasing the mouse cursor shapes.
#include "graphics/cursor.h"

#include <cstdlib>
#include <string>

#include "graphics/images_file.h"
#include "graphics/video.h"

// Reads the cursor file into an array of separately allocated shapes, each owning its image, and
// hands them out by index. The count grows only after a shape has been read whole, so the slots
// below it are filled and ReleaseCursorShapes frees just those. Shapes are tied to the pixel size
// at loading: after a change of it CursorShapeAt gives null until LoadCursorFile runs again.
CursorShape** cursorShapes = nullptr;
int cursorShapeCount = 0;

namespace {

// One shape from position on; advances position past it. Null when it is damaged,
// with the reason in *problem.
CursorShape* ReadShape(PictureFile* file, uint64_t* position, int index, std::string* problem) {
  uint8_t header[4];
  std::string shape = "shape " + std::to_string(index);
  if (!PictureReadAt(file, *position, header, 4)) {
    *problem = "is cut short in " + shape;
    return nullptr;
  }
  int width = header[2], height = header[3];
  if (width > kMaxCursorSide || height > kMaxCursorSide) {
    *problem = "has " + shape + " of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, larger than 16 x 16";
    return nullptr;
  }
  CursorShape* loaded = static_cast<CursorShape*>(std::malloc(sizeof(CursorShape)));
  if (loaded == nullptr) {
    *problem = "cannot be held in memory";
    return nullptr;
  }
  loaded->xOffset = static_cast<int8_t>(header[0]);
  loaded->yOffset = static_cast<int8_t>(header[1]);
  loaded->pixelShift = VideoState.pixelShift;
  loaded->image = NewImage(width, height);
  if (loaded->image == nullptr || !ReadRgbRows(file, *position + 4, loaded->image)) {
    *problem = loaded->image == nullptr ? "cannot be held in memory" : "is cut short in " + shape;
    FreeImage(loaded->image);
    std::free(loaded);
    return nullptr;
  }
  *position += 4 + static_cast<uint64_t>(width) * height * 3;
  return loaded;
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

int LoadCursorFile(const char* path, std::string* problem) {
  ReleaseCursorShapes();
  std::string reason;
  PictureFile file;
  if (!PictureOpen(path, &file)) {
    if (problem != nullptr) *problem = "cannot be read";
    return -1;
  }
  uint8_t count = 0;
  if (!PictureReadAt(&file, 0, &count, 1)) reason = "is empty";
  if (reason.empty() && count > 0) {
    cursorShapes = static_cast<CursorShape**>(std::calloc(count, sizeof(CursorShape*)));
    if (cursorShapes == nullptr) reason = "cannot be held in memory";
  }
  uint64_t position = 1;
  for (int i = 0; i < count && reason.empty(); ++i) {
    CursorShape* shape = ReadShape(&file, &position, i, &reason);
    if (shape != nullptr) cursorShapes[cursorShapeCount++] = shape;
  }
  int closed = PictureClose(&file);
  if (problem != nullptr) *problem = reason;
  if (reason.empty()) return closed;
  ReleaseCursorShapes();  // a damaged file is taken not at all
  return -1;
}

const CursorShape* CursorShapeAt(int index) {
  if (index < 0 || index >= cursorShapeCount) return nullptr;
  if (cursorShapes[index]->pixelShift != VideoState.pixelShift) return nullptr;
  return cursorShapes[index];
}
