// GRAPH: the desktop of the graphical configuration editor with the configured
// wallpaper, font, cursor shapes and image pack, until Alt+X or the window's
// close button. The editor's main window and menus are built on it.
#include "editor/graph_editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_snapshot.h"
#include "core/console/console.h"
#include "editor/apply_config.h"
#include "editor/editor_screen.h"
#include "graphics/video.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/files.h"
#include "scan/area_database.h"
#include "widgets/clipboard.h"
#include "widgets/task.h"

namespace {

Task* editorTask = nullptr;

// The desktop without a wallpaper: the shipped wallpaper's average blue, darker
// than the dialogs' face grey, so that their edges show.
constexpr uint32_t kDesktopColour = 0x284460;

const char* Name(const char* configured) { return configured != nullptr ? configured : ""; }

// One log line for each file the desktop had to do without.
void LogLoadNotes() {
  if (taskLoadNotes.noWallpaper && *Name(Config.paperFile) != 0)
    LogLine(("GRAPH: wallpaper " + std::string(Name(Config.paperFile)) +
              " cannot be read; the desktop is plain").c_str());
  if (!taskLoadNotes.fontProblem.empty())
    LogLine(("GRAPH: font " + std::string(Name(Config.fontFile)) + " " + taskLoadNotes.fontProblem +
              "; the built-in 8 x 16 font is used").c_str());
  if (!taskLoadNotes.cursorProblem.empty())
    LogLine(("GRAPH: cursor file " + std::string(Name(Config.cursorFile)) + " " +
              taskLoadNotes.cursorProblem + "; the system pointer is shown").c_str());
  if (!taskLoadNotes.packProblem.empty())
    LogLine(("GRAPH: image pack " + std::string(Name(Config.pakFile)) + " " + taskLoadNotes.packProblem +
              "; the scroll buttons have no arrows").c_str());
  if (taskLoadNotes.missingArrows > 0)
    LogLine(("GRAPH: image pack " + std::string(Name(Config.pakFile)) + " lacks " +
              std::to_string(taskLoadNotes.missingArrows) + " of the four arrow images").c_str());
}

// The Task's callback: the load notes, then the editor's screen.
int DesktopEvent(Widget* widget, int event) {
  if (widget == editorTask && event == EvCreated) LogLoadNotes();
  return EditorEvent(widget, event);
}

// A kestran2.dat that is there but cannot be read (start-up then read kestran2.cfg).
bool BinaryConfigDamaged() {
  int handle = FileOpen("kestran2.dat");
  if (handle == -1) return false;
  FileClose(handle);
  ConfigSnapshot now;
  TakeConfigSnapshot(now);
  bool damaged = ReadBinaryConfig("kestran2.dat") == -1;
  RestoreConfigSnapshot(now);
  ConsoleSetVisual(Config.visualMode, Config.fontFile);
  return damaged;
}

// The editor never shows a stale kestran2.dat as if it were current: a
// kestran2.cfg changed after it is read instead (start-up read kestran2.cfg
// already when kestran2.dat was missing or damaged), and the first save
// writes kestran2.dat from it. A missing kestran2.dat is a node's normal
// start and is not told.
void ChooseConfiguration() {
  const char* then = ", and the first save writes kestran2.dat from it";
  if (FileIsNewer("kestran2.cfg", "kestran2.dat") && ParseTextConfig("kestran2.cfg") != -1) {
    LoadAreaDatabase();
    TellOnceShown(std::string("kestran2.cfg is newer than kestran2.dat: the editor shows kestran2.cfg") + then);
  } else if (BinaryConfigDamaged()) {
    TellOnceShown(std::string("kestran2.dat cannot be read: the editor shows kestran2.cfg") + then);
  }
}

// KESTRAN_INPUT_TRACE names a file that gets one line for every change of the
// mouse buttons the frame loop takes in: a diagnostic of lost clicks.
struct InputTrace {
  int handle = -1;
  int lastButtons = 0;
  void Start() {
    const char* path = std::getenv("KESTRAN_INPUT_TRACE");
    if (path == nullptr || *path == 0) return;
    handle = FileCreate(path);
    if (handle == -1) return;
    SetFrameHook([this](Task*, int frame) {
      if (MouseState.mouseButtons == lastButtons) return;
      lastButtons = MouseState.mouseButtons;
      char line[80];
      int n = std::snprintf(line, sizeof line, "frame %d buttons %d at %d,%d\n", frame, lastButtons,
                            MouseState.mouseX, MouseState.mouseY);
      FileWrite(handle, line, n);
    });
  }
  void Stop() {
    if (handle == -1) return;
    SetFrameHook(nullptr);
    FileClose(handle);
    handle = -1;
  }
};

}  // namespace

int RunGraphicalEditor() {
  if (DisplayOpen(800, 600) != 0) {
    std::fprintf(stderr, "kestran2: GRAPH needs a window: %s\n", DisplayError());
    LogLine((std::string("GRAPH: no window: ") + DisplayError()).c_str());
    return 1;
  }
  ChooseConfiguration();
  WatchTextConfig();
  InputTrace trace;
  trace.Start();
  // A paste of characters code page 866 lacks is logged.
  SetClipboardNoteHandler([](const char* text) { LogLine((std::string("GRAPH: ") + text).c_str()); });
  int status = RunTask(DesktopEvent, Name(Config.paperFile), Name(Config.fontFile),
                       Name(Config.cursorFile), Name(Config.pakFile), &editorTask, kDesktopColour);
  SetClipboardNoteHandler(nullptr);
  trace.Stop();
  StopWatchingTextConfig();
  ForgetEditorScreen();
  DisplayClose();
  return status == 0 ? 0 : 1;
}
