// The window presenter of the text screen: while a window is open and no graphics
// mode is set, the 80 x 25 cells are drawn into it with the program's font.
#pragma once
#include <cstdint>

constexpr int kTextWindowWidth = 640;   // 80 columns of 8 pixels
constexpr int kTextWindowHeight = 400;  // 25 rows of 16 pixels

// Renders the cells (character, attribute; 4000 bytes) into pixels
// (640 x 400, 0x00RRGGBB): attribute low nibble foreground, bits 4-6 background;
// a visible cursor is an underline on the cell's two bottom rows.
void RenderTextScreen(const uint8_t* cells, int cursorColumn, int cursorRow, bool cursorVisible,
                      uint32_t* pixels);
// The presenter for SetTextScreenPresenter: renders and shows the frame in the
// window; does nothing while a graphics mode owns the window or none is open.
void WindowTextPresenter(const uint8_t* cells, int cursorColumn, int cursorRow,
                         bool cursorVisible);
