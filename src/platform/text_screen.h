// The 80 x 25 colour text screen: character/attribute cells in memory, shown by a
// presenter (terminal, window, or nothing when stdout is not a terminal).
#pragma once
#include <cstdint>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
extern uint8_t textScreen[kTextColumns * kTextRows * 2];  // row * 160 + column * 2

void TextWrite(int column, int row, const char* characters, int count, uint8_t attribute);
void TextSetCursor(int column, int row);
void TextCursorShape(int startLine, int endLine);  // (1, 0) hides the cursor
void VideoSetMode(int mode);                        // 3 = 80 x 25 colour text
int VideoGetMode();
int LoadTextFont(const char* path);  // -1 when the file cannot be opened
// Shows the current contents of textScreen through the active presenter.
void TextScreenPresent();
