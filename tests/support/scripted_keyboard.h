// The scripted keyboard for in-process tests, installed for the life of the object.
#pragma once
#include <cstdint>

#include "input/key_source.h"
#include "input/keyboard.h"

struct ScriptedKeyboard {
  ScriptedKeyboard() {
    SetKeySource(ScriptedKeySource());
    InstallKeyboard();
  }
  ~ScriptedKeyboard() {
    RemoveKeyboard();
    SetKeySource(nullptr);
    ClearKeyState();
  }
  // Latches Esc as the timer hook would, and scripts the press and release of the
  // key that answers the question it brings.
  void EscapeThen(uint8_t answerScanCode) {
    uint8_t codes[] = {answerScanCode, static_cast<uint8_t>(answerScanCode | 0x80)};
    ScriptKeyCodes(codes, 2);
    escPressed = 1;
  }
};
