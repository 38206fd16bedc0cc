// Collects the configuration notices held since the load and what else goes
// to the log during a test.
#pragma once
#include <string>

#include "config/config_files.h"
#include "core/console/console.h"
#include "platform/files.h"
#include "support/run_program.h"

struct CapturedLog {
  explicit CapturedLog(const ScratchDir& dir) : dir(dir) {
    saved = logHandle;
    logHandle = FileCreate(dir.File("capture.log").c_str());
  }
  ~CapturedLog() { Stop(); }
  void Stop() {
    if (logHandle != saved) FileClose(logHandle);
    logHandle = saved;
  }
  std::string Text() {
    FlushConfigNotices();
    Stop();
    return dir.Read("capture.log");
  }
  const ScratchDir& dir;
  int saved = -1;
};
