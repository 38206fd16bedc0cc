// The window library, opened only when a window is first asked for: commands
// that never show one (SCAN, BUILD, COMPILE from cron, the terminal editor, the
// headless display) neither map it nor the many libraries it pulls in.
#pragma once
#include <SDL.h>

// The library's functions this program calls, each taken by name when it loads.
#define KESTRAN_SDL_FUNCTIONS(X) \
  X(InitSubSystem)               \
  X(Quit)                        \
  X(GetError)                    \
  X(SetHint)                     \
  X(free)                        \
  X(GetTicks64)                  \
  X(Delay)                       \
  X(PollEvent)                   \
  X(GetDisplayUsableBounds)      \
  X(CreateWindow)                \
  X(DestroyWindow)               \
  X(GetWindowSize)               \
  X(SetWindowSize)               \
  X(SetWindowTitle)              \
  X(WarpMouseInWindow)           \
  X(ShowCursor)                  \
  X(StartTextInput)              \
  X(CreateRenderer)              \
  X(DestroyRenderer)             \
  X(GetRendererOutputSize)       \
  X(SetRenderDrawColor)          \
  X(RenderClear)                 \
  X(RenderCopy)                  \
  X(RenderPresent)               \
  X(CreateTexture)               \
  X(DestroyTexture)              \
  X(UpdateTexture)               \
  X(SetClipboardText)            \
  X(HasClipboardText)            \
  X(GetClipboardText)

struct SdlFunctions {
#define KESTRAN_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  KESTRAN_SDL_FUNCTIONS(KESTRAN_SDL_POINTER)
#undef KESTRAN_SDL_POINTER
};

// Filled by SdlLibraryLoad; valid only after it succeeded.
extern SdlFunctions SdlLibrary;

// Opens the library (once; it then stays loaded) and takes every function.
// 0, or -1 with error saying which library or function is missing and why.
// KESTRAN_SDL_LIBRARY names another library file to open instead.
int SdlLibraryLoad(char* error, int errorSize);
