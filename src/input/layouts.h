// The six translation tables of the keyboard: set-1 make code to CP866 character,
// table layout * 256 + scan code; 0 for keys without a character.
#pragma once
#include <array>
#include <cstdint>

constexpr int kLayoutCount = 6;
extern const std::array<std::array<uint8_t, 256>, kLayoutCount> LayoutTables;

// The other case of a layout: 0-2 and 3-5 are pairs.
constexpr int FlipLayout(int layout) { return layout < 3 ? layout + 3 : layout - 3; }
