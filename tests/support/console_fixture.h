// A test of something that asks on the console: the console shows into its buffer
// from the given row, nothing is logged, and the keyboard and the abort request
// start and end empty.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "support/console_visual.h"
#include "config/config.h"
#include "core/console/console.h"
#include "input/key_source.h"
#include "input/keyboard.h"

class ConsoleFixture : public ::testing::Test {
 protected:
  void StartConsoleAt(int row) {
    ClearKeyState();
    savedVisual = Config.visualMode;
    savedLog = logHandle;
    UseVisual(0);  // the console shows into its buffer
    logHandle = -1;
    std::memset(consoleBuffer, 0, sizeof consoleBuffer);
    consoleRow = row;
    consoleColumn = 0;
    abortRequested = 0;
  }
  void TearDown() override {
    UseVisual(savedVisual);
    logHandle = savedLog;
    RemoveKeyboard();
    SetKeySource(nullptr);
    ClearKeyState();
    abortRequested = 0;
  }
  int savedVisual = 0, savedLog = -1;
};
