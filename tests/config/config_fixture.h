// A configuration test: a scratch directory for its files, the console in log-only
// mode while it runs, and Config emptied afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/console_visual.h"
#include "config/config.h"
#include "config/config_files.h"
#include "support/run_program.h"

class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMode = Config.visualMode;
    UseVisual(-1);  // log only: nothing drawn while testing
  }
  void TearDown() override {
    ResetConfig();
    UseVisual(savedMode);
  }
  // Writes kestran2.cfg and parses it; -1 when it cannot be read.
  int Parse(const std::string& text) {
    dir.Write("kestran2.cfg", text);
    return ParseTextConfig(dir.File("kestran2.cfg").c_str());
  }
  void ParseText(const std::string& text) { ASSERT_NE(Parse(text), -1); }
  ScratchDir dir;
  int savedMode = 0;
};
