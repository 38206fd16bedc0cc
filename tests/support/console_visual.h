// Visual set as a configuration load sets it: in Config, and told to the console.
#pragma once
#include "config/config.h"
#include "core/console/console.h"

inline void UseVisual(int mode) {
  Config.visualMode = mode;
  ConsoleSetVisual(mode, Config.fontFile);
}
