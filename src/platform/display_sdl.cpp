// The SDL2 backend: one window showing the last frame scaled to fit the window
// in proportion, its key events turned into PC set-1 codes, its mouse into
// screen pixel positions through the same scale. The library is loaded when the
// first window opens (platform/sdl_library.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/display_scale.h"
#include "platform/sdl_library.h"

namespace {

struct SdlRecord {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  int buttons = 0;  // the button word after the last button event
};
SdlRecord sdl;

// Without a named display server SDL would only fail after probing its drivers.
bool DisplayServerNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return true;
  }
  return false;
}

void ReleaseTexture() {
  if (sdl.texture != nullptr) SdlLibrary.DestroyTexture(sdl.texture);
  sdl.texture = nullptr;
}

// The picture in the renderer's pixels (which a high-resolution screen may make
// more than the window's points): whole, in proportion, black bars around it.
void Redraw() {
  if (sdl.renderer == nullptr) return;
  SdlLibrary.SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SdlLibrary.RenderClear(sdl.renderer);
  int outputWidth = 0, outputHeight = 0;
  SdlLibrary.GetRendererOutputSize(sdl.renderer, &outputWidth, &outputHeight);
  PictureFit fit = FitPicture(outputWidth, outputHeight, sdl.width, sdl.height);
  SDL_Rect shown = {fit.left, fit.top, fit.width, fit.height};
  if (sdl.texture != nullptr) SdlLibrary.RenderCopy(sdl.renderer, sdl.texture, nullptr, &shown);
  SdlLibrary.RenderPresent(sdl.renderer);
}

// The picture in the window's points, in which the mouse events come.
PictureFit WindowFit() {
  int windowWidth = 0, windowHeight = 0;
  SdlLibrary.GetWindowSize(sdl.window, &windowWidth, &windowHeight);
  return FitPicture(windowWidth, windowHeight, sdl.width, sdl.height);
}

void ToScreen(int windowX, int windowY, int* x, int* y) {
  WindowToPicture(WindowFit(), sdl.width, sdl.height, windowX, windowY, x, y);
}

void QueueKey(const SDL_KeyboardEvent& key) {
  DisplayQueueKey(Set1FromUsbUsage(key.keysym.scancode), key.type == SDL_KEYDOWN, key.repeat != 0);
}

int ButtonBit(int button) {
  if (button == SDL_BUTTON_LEFT) return 1;
  if (button == SDL_BUTTON_RIGHT) return 2;
  if (button == SDL_BUTTON_MIDDLE) return 4;
  return 0;
}

// The largest whole multiple of the screen that fits the usable desktop, at least 1.
int WindowScale(int width, int height) {
  SDL_Rect usable;
  if (SdlLibrary.GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = 1;
  while (width * (scale + 1) <= usable.w && height * (scale + 1) <= usable.h) ++scale;
  return scale;
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      DisplayQuitNotice();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      QueueKey(event.key);
      break;
    case SDL_TEXTINPUT:
      DisplayQueueText(event.text.text);
      break;
    case SDL_MOUSEWHEEL:
      DisplayScriptWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      ToScreen(event.motion.x, event.motion.y, &x, &y);
      DisplayPointerMoved(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The button word after this event: the held buttons change one at a time,
      // so each press and each release is a transition of its own.
      sdl.buttons = event.type == SDL_MOUSEBUTTONDOWN ? sdl.buttons | ButtonBit(event.button.button)
                                                      : sdl.buttons & ~ButtonBit(event.button.button);
      int x = 0, y = 0;
      ToScreen(event.button.x, event.button.y, &x, &y);
      DisplayMouseButtonEvent(x, y, sdl.buttons);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Redraw();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        sdl.buttons = 0;
        DisplayFocusLost();
      }
      break;
    default:
      break;
  }
}

}  // namespace

int SdlDisplayOpen(int width, int height, char* error, int errorSize) {
  if (sdl.window != nullptr) {
    if (sdl.width != width || sdl.height != height) {
      ReleaseTexture();
      SdlLibrary.SetWindowSize(sdl.window, width, height);
      sdl.width = width;
      sdl.height = height;
    }
    return 0;
  }
  if (!DisplayServerNamed()) {
    std::snprintf(error, errorSize, "no display can be opened (DISPLAY is not set)");
    return -1;
  }
  if (SdlLibraryLoad(error, errorSize) != 0) return -1;
  // SDL would turn SIGINT and SIGTERM into a quit event that nobody reads during
  // a long run; the program's own handlers end it cleanly instead.
  SdlLibrary.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SdlLibrary.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::snprintf(error, errorSize, "no display can be opened (%s)", SdlLibrary.GetError());
    return -1;
  }
  SdlLibrary.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  int scale = WindowScale(width, height);
  sdl.window = SdlLibrary.CreateWindow("KESTRAN 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width * scale, height * scale, SDL_WINDOW_RESIZABLE);
  if (sdl.window != nullptr) sdl.renderer = SdlLibrary.CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (sdl.renderer == nullptr) {
    std::snprintf(error, errorSize, "cannot open a window (%s)", SdlLibrary.GetError());
    if (sdl.window != nullptr) SdlLibrary.DestroyWindow(sdl.window);
    sdl.window = nullptr;
    SdlLibrary.Quit();
    return -1;
  }
  sdl.width = width;
  sdl.height = height;
  sdl.buttons = 0;
  SdlLibrary.SetWindowTitle(sdl.window, DisplayTitle());
  // What the desktop's keyboard layout types arrives as text input events.
  SdlLibrary.StartTextInput();
  Redraw();
  return 0;
}

int SdlSetClipboard(const char* utf8) { return SdlLibrary.SetClipboardText(utf8) == 0 ? 0 : -1; }

bool SdlGetClipboard(std::string* utf8) {
  if (sdl.window == nullptr || !SdlLibrary.HasClipboardText()) return false;
  char* text = SdlLibrary.GetClipboardText();
  if (text == nullptr) return false;
  *utf8 = text;
  SdlLibrary.free(text);
  return !utf8->empty();
}

void SdlDisplaySetTitle(const char* title) {
  if (sdl.window != nullptr) SdlLibrary.SetWindowTitle(sdl.window, title);
}

void SdlDisplayClose() {
  ReleaseTexture();
  if (sdl.renderer != nullptr) SdlLibrary.DestroyRenderer(sdl.renderer);
  if (sdl.window != nullptr) SdlLibrary.DestroyWindow(sdl.window);
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  SdlLibrary.Quit();  // this file is SDL's only user: release all of it
}

void SdlDisplayShow(const uint32_t* pixels, int width, int height) {
  if (sdl.renderer == nullptr) return;
  if (sdl.texture == nullptr)
    sdl.texture = SdlLibrary.CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
  if (sdl.texture == nullptr) return;
  SdlLibrary.UpdateTexture(sdl.texture, nullptr, pixels, width * 4);
  Redraw();
}

namespace {

// The next event within timeoutMs, polled in short steps. SDL's own timed wait
// wakes itself through a second connection to the X server; a wakeup still on
// its way there when the window closes comes back as an X error at SDL_Quit,
// which ends the program with status 1 after the sysop's Alt+X.
bool PollEventWithin(SDL_Event* event, int timeoutMs) {
  constexpr Uint64 kStepMs = 2;
  Uint64 end = SdlLibrary.GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
  while (!SdlLibrary.PollEvent(event)) {
    Uint64 now = SdlLibrary.GetTicks64();
    if (now >= end) return false;
    SdlLibrary.Delay(static_cast<Uint32>(std::min(kStepMs, end - now)));
  }
  return true;
}

}  // namespace

int SdlDisplayWait(int timeoutMs) {
  if (sdl.window == nullptr) return 0;
  SDL_Event event;
  if (!PollEventWithin(&event, timeoutMs)) return 0;
  HandleEvent(event);
  while (SdlLibrary.PollEvent(&event)) HandleEvent(event);
  return 1;
}

void SdlDisplayShowPointer(bool shown) {
  if (sdl.window != nullptr) SdlLibrary.ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplayWarpMouse(int x, int y) {
  if (sdl.window == nullptr || sdl.width <= 0 || sdl.height <= 0) return;
  int windowX = 0, windowY = 0;
  PictureToWindow(WindowFit(), sdl.width, sdl.height, x, y, &windowX, &windowY);
  SdlLibrary.WarpMouseInWindow(sdl.window, windowX, windowY);
}
