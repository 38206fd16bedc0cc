// The Task: the desktop widget and the graphical run with its frame loop.
#include "widgets/task.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/cursor.h"
#include "graphics/font.h"
#include "graphics/images.h"
#include "graphics/video.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/display.h"

ImageBlock* arrowImages[4] = {};
TaskLoadNotes taskLoadNotes;

namespace {

constexpr int kFrameMs = 16;  // about 60 frames a second
// Input and message passes alternate within a frame until the messages run dry;
// a widget that posts on every pass cannot hold the frame forever.
constexpr int kMaxPassesPerFrame = 100;
// Keys typed faster than the frames come are all taken in the frame they wait
// in, one make code per input pass, up to this many passes.
constexpr int kMaxKeyPassesPerFrame = 256;
constexpr const char* kArrowNames[4] = {"up.bmp", "down.bmp", "left.bmp", "right.bmp"};
constexpr int kCellWidth = 8, kCellHeight = 16;
constexpr int kCursorShapesUsed = 6;

FrameHook frameHook;
bool screenChanged = false;
int currentFrame = 0;

char* CopyText(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

// A damaged pack gives no arrows at all: the scroll buttons are plain.
void LoadArrowImages(const char* pakFile) {
  if (!CheckPackFile(pakFile, &taskLoadNotes.packProblem)) return;
  for (int i = 0; i < 4; ++i) arrowImages[i] = LoadPackImage(pakFile, kArrowNames[i]);
}

// The widgets count 8 x 16 pixels a character: a font of other cells would
// overlap or cut their texts, so the built-in font stands in for it too.
void LoadTaskFont(const char* fontFile) {
  std::string& problem = taskLoadNotes.fontProblem;
  if (LoadFont(fontFile, &problem) != 0 && problem.empty()) problem = "cannot be read";
  if (problem.empty() && !FontFitsCells(kCellWidth, kCellHeight))
    problem = "does not have the 8 x 16 cells the editor is drawn with";
  if (!problem.empty()) LoadBuiltInFont();
}

// The toolkit selects shapes 0 to 5; with fewer the pointer would vanish over
// some widgets, so the system pointer stays instead.
void LoadTaskCursors(const char* cursorFile) {
  std::string& problem = taskLoadNotes.cursorProblem;
  if (LoadCursorFile(cursorFile, &problem) != 0 && problem.empty()) problem = "cannot be read";
  if (problem.empty() && cursorShapeCount == 0) problem = "gives no shapes";
  if (problem.empty() && cursorShapeCount < kCursorShapesUsed)
    problem = "gives " + std::to_string(cursorShapeCount) + " shapes of the 6 the editor uses";
  if (!problem.empty()) ReleaseCursorShapes();
}

void ReleaseArrowImages() {
  for (ImageBlock*& image : arrowImages) {
    FreeImage(image);
    image = nullptr;
  }
}

void SetRootValues(Task* task) {
  task->parent = nullptr;
  task->index = -1;
  task->task = task;
  task->style = 0;
  task->state = 1;
  task->active = 1;
  task->left = 0;
  task->top = 0;
  task->right = ScreenWidth() - 1;
  task->bottom = ScreenHeight() - 1;
  task->Move(0, 0, 0, 0);  // insets 0, client and visible rectangles the rectangle
}

bool AltXHeld() { return KeyState.keyDown[kScanAlt] && KeyState.keyDown[kScanX]; }

// The input and message passes of a frame; true when Alt+X was held after one.
bool RunPasses(Task* task) {
  int passes = 0, keyPasses = 0;
  bool altX = false;
  for (;;) {
    KeyboardInputPass();
    DispatchInput(task, 1);
    altX = altX || AltXHeld();
    bool messages = ProcessMessages(task) == 1;
    if (task->childCount == 0) break;
    if (messages && ++passes < kMaxPassesPerFrame) continue;
    if (!messages && KeyboardBytesWaiting() && ++keyPasses < kMaxKeyPassesPerFrame) continue;
    break;
  }
  return altX;
}

// The window's title names the layout the keyboard's own switch (Ctrl+Shift)
// has chosen while its table types instead of the desktop's layout.
void ShowKeyboardLayout() {
  int tables = KeyState.layout % 3;
  const char* title = "KESTRAN 2";
  if (tables == 1 && !DisplayDesktopTypesCyrillic())
    title = "KESTRAN 2 - keyboard: Russian (Ctrl+Left Shift for the desktop's)";
  else if (tables == 2)
    title = "KESTRAN 2 - keyboard: pseudo-graphics (Ctrl+Right Shift for the desktop's)";
  DisplaySetTitle(title);
}

// Where and which cursor the screen shows; a frame that changed nothing and
// moved no cursor presents nothing.
struct ShownCursor {
  int x = -1, y = -1, shape = -1;
};

void Present(ShownCursor* shown) {
  int x = 0, y = 0, buttons = 0;
  DisplayMouse(&x, &y, &buttons);
  bool cursorChanged = x != shown->x || y != shown->y || MouseState.cursorShape != shown->shape;
  if (!screenChanged && !cursorChanged && !DisplaySaveWanted()) {
    MouseUpdate(-1);  // reads the mouse for the next frame
    return;
  }
  MouseUpdate(1);
  shown->x = MouseState.mouseX;
  shown->y = MouseState.mouseY;
  shown->shape = MouseState.cursorShape;
  PresentFrame();
  MouseUpdate(-1);
  screenChanged = false;
}

// The run ends as with Alt+X when the window is closed, or when a headless run
// has taken every scripted step and no key is left to handle.
bool EndRequested(bool altX) {
  if (altX || AltXHeld() || DisplayQuitRequested()) return true;
  return DisplayInputExhausted() && !KeyboardAvailable();
}

void WaitForNextFrame(std::chrono::steady_clock::time_point frameStart) {
  if (DisplayIsHeadless() || DisplayInputWaiting()) return;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - frameStart);
  int left = kFrameMs - static_cast<int>(elapsed.count());
  if (left > 0) DisplayWait(left);
}

void RunFrames(Task* task) {
  ShownCursor shown;
  screenChanged = true;
  for (int frame = 1; task->childCount != 0; ++frame) {
    currentFrame = frame;
    auto frameStart = std::chrono::steady_clock::now();
    bool altX = RunPasses(task);
    ShowKeyboardLayout();
    RedrawTree(task);
    if (RedrawTreePainted()) screenChanged = true;
    DisplayAdvanceFrame();
    Present(&shown);
    if (frameHook && task->childCount > 0) frameHook(task, frame);
    if (EndRequested(altX)) PostMessage(task, MsgClose);
    WaitForNextFrame(frameStart);
  }
}

}  // namespace

Task::Task(WidgetCallback callback, const char* paperFile, const char* fontFile,
           const char* cursorFile, const char* pakFile, uint32_t colour)
    : Widget(callback, 0, 0, 799, 599, 0, 0), colour(colour), paperFile(CopyText(paperFile)),
      fontFile(CopyText(fontFile)), cursorFile(CopyText(cursorFile)), pakFile(CopyText(pakFile)) {}

Task::~Task() {
  std::free(paperFile);
  std::free(fontFile);
  std::free(cursorFile);
  std::free(pakFile);
  FreeImage(wallpaper);
}

// The colour first: a wallpaper smaller than the screen leaves the rest to it,
// and every window moved or closed is painted over.
void Task::Draw() {
  FillRect(left, top, right, bottom, colour);
  if (wallpaper != nullptr) PutImage(left, top, wallpaper);
}

void Task::Move(int, int, int, int) {
  insetLeft = insetTop = insetRight = insetBottom = 0;
  clientLeft = screenLeft = left;
  clientTop = screenTop = top;
  clientRight = screenRight = right;
  clientBottom = screenBottom = bottom;
  MoveChildren();
}

void Task::HandleInput(int) {}

int Task::HandleMessage(int code, int, const void*, int) {
  if (code == MsgClose) {
    Notify(EvClosing);
    while (childCount > 0) RemoveChild(this, childCount - 1);
  } else if (code == MsgRedraw) {
    needsRedraw = 1;
  }
  return 0;
}

int RunTask(WidgetCallback callback, const char* paperFile, const char* fontFile,
            const char* cursorFile, const char* pakFile, Task** taskRef, uint32_t colour) {
  if (InitGraphics(kModeEditor) != 0) return -1;
  TakeWindowKeyboard();
  InstallKeyboard();
  DisplaySetInputPacing(true);
  Task* task = new Task(callback, paperFile, fontFile, cursorFile, pakFile, 0);
  if (taskRef != nullptr) *taskRef = task;
  task->colour = PackColor((colour >> 16) & 255, (colour >> 8) & 255, colour & 255);
  task->wallpaper = LoadBmp(task->paperFile);
  taskLoadNotes = {};
  taskLoadNotes.noWallpaper = task->wallpaper == nullptr;
  LoadTaskFont(task->fontFile);
  LoadTaskCursors(task->cursorFile);
  LoadArrowImages(task->pakFile);
  for (ImageBlock* image : arrowImages)
    taskLoadNotes.missingArrows += image == nullptr && taskLoadNotes.packProblem.empty() ? 1 : 0;
  MouseInit();
  DisplayShowSystemPointer(CursorShapeAt(0) == nullptr);
  SetRootValues(task);
  task->Notify(EvCreated);
  task->Move(0, 0, 0, 0);
  task->needsRedraw = 1;
  RunFrames(task);
  currentFrame = 0;
  while (task->childCount > 0) RemoveChild(task, task->childCount - 1);
  delete task;
  if (taskRef != nullptr) *taskRef = nullptr;
  ReleaseArrowImages();
  ReleaseMouse();
  MouseState.cursorShape = 0;
  DisplayShowSystemPointer(true);
  DisplaySetInputPacing(false);
  RemoveKeyboard();
  DisplaySetTitle("KESTRAN 2");
  CloseGraphics();
  GiveBackWindowKeyboard();
  return 0;
}

void SetFrameHook(FrameHook hook) { frameHook = std::move(hook); }

void MarkScreenChanged() { screenChanged = true; }

int CurrentFrame() { return currentFrame; }
