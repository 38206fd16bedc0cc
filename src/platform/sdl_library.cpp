// Opening the window library by name at run time and taking its functions.
#include "platform/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

SdlFunctions SdlLibrary;

namespace {

constexpr const char* kSdlLibraryFile = "libSDL2-2.0.so.0";

bool loaded = false;

const char* LibraryName() {
  const char* chosen = std::getenv("KESTRAN_SDL_LIBRARY");
  return chosen != nullptr && *chosen != 0 ? chosen : kSdlLibraryFile;
}

const char* LoaderError() {
  const char* why = dlerror();
  return why != nullptr ? why : "not found";
}

// One function of the library into *pointer; false (with error) when it lacks it.
template <typename Function>
bool Take(void* library, const char* libraryName, const char* name, Function* pointer, char* error,
          int errorSize) {
  char symbol[64];
  std::snprintf(symbol, sizeof symbol, "SDL_%s", name);
  *pointer = reinterpret_cast<Function>(dlsym(library, symbol));
  if (*pointer != nullptr) return true;
  std::snprintf(error, errorSize, "the window library %s lacks %s (%s)", libraryName, symbol,
                LoaderError());
  return false;
}

}  // namespace

int SdlLibraryLoad(char* error, int errorSize) {
  if (loaded) return 0;
  const char* name = LibraryName();
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::snprintf(error, errorSize, "cannot load the window library %s (%s)", name, LoaderError());
    return -1;
  }
  SdlFunctions taken;
  bool complete = true;
#define KESTRAN_SDL_TAKE(function) \
  complete = complete && Take(library, name, #function, &taken.function, error, errorSize);
  KESTRAN_SDL_FUNCTIONS(KESTRAN_SDL_TAKE)
#undef KESTRAN_SDL_TAKE
  if (!complete) {
    dlclose(library);
    return -1;
  }
  // Kept open from here on: the display libraries it brought in register
  // handlers of their own that must outlive every window.
  SdlLibrary = taken;
  loaded = true;
  return 0;
}
