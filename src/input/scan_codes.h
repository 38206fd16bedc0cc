// PC set-1 make codes the program polls; the break code of a key is its make
// code with bit 7 set.
#pragma once
#include <cstdint>

constexpr uint8_t kScanEsc = 0x01, kScanBackspace = 0x0E, kScanEnter = 0x1C, kScanCtrl = 0x1D,
                  kScanLeftShift = 0x2A, kScanRightShift = 0x36, kScanAlt = 0x38,
                  kScanCapsLock = 0x3A, kScanY = 0x15, kScanN = 0x31, kScanX = 0x2D;
