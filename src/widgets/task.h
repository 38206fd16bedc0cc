// The Task: root of the widget tree and owner of the graphical run. RunTask sets
// the 800 x 600 mode, takes the keyboard, loads the wallpaper, font, cursor
// shapes and scroll-arrow images, lets the application build its widgets at
// EvCreated, runs the frame loop until the tree is empty (Alt+X, MsgClose, the
// window's close button) and gives everything back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/primitives.h"
#include "widgets/widget.h"

class Task : public Widget {
 public:
  // colour is the desktop colour as 0x00RRGGBB, packed once the mode is set.
  Task(WidgetCallback callback, const char* paperFile, const char* fontFile,
       const char* cursorFile, const char* pakFile, uint32_t colour);
  ~Task() override;

  void Draw() override;
  void Move(int dLeft, int dTop, int dRight, int dBottom) override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;

  uint32_t colour;                   // packed desktop colour under and around the wallpaper
  ImageBlock* wallpaper = nullptr;   // the PaperFile picture, null when none
  char* paperFile;
  char* fontFile;
  char* cursorFile;
  char* pakFile;
};

// The scroll-arrow images of the image pack, null when missing (nothing is drawn).
enum ArrowImage { ArrowUp, ArrowDown, ArrowLeft, ArrowRight };
extern ImageBlock* arrowImages[4];

// What the run could not load, for the application to report (it is set before
// the Task's EvCreated). Each problem is words that follow the file's name, ""
// when the file was taken. A font that is missing, damaged or not of 8 x 16
// cells is replaced by the built-in one; without a cursor file of the six shapes
// the system's pointer stays visible; a damaged image pack gives no arrows.
struct TaskLoadNotes {
  bool noWallpaper = false;
  std::string fontProblem;
  std::string cursorProblem;
  std::string packProblem;
  int missingArrows = 0;
};
extern TaskLoadNotes taskLoadNotes;

// Runs the graphical editor's desktop with the application's callback. taskRef,
// when not null, points at the Task for the length of the run (callbacks reach it
// there) and is null again afterwards. Returns 0 after the run, -1 when the
// graphics mode cannot be set.
int RunTask(WidgetCallback callback, const char* paperFile, const char* fontFile,
            const char* cursorFile, const char* pakFile, Task** taskRef, uint32_t colour);

// Called at the end of every frame, after the frame was presented (tests look at
// the screen and the tree here), except the last one, whose passes emptied the
// tree; an empty function removes it.
using FrameHook = std::function<void(Task* task, int frame)>;
void SetFrameHook(FrameHook hook);

// The number of the frame the loop is in (counting from 1), 0 outside a run.
int CurrentFrame();

// Widgets that draw outside the repaint pass (a window's drag outline) say so, so
// that the frame loop presents the frame.
void MarkScreenChanged();
