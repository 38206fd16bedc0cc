// The 80 x 25 colour text screen: character/attribute cells in memory, shown by a
// presenter (terminal, window, or nothing when stdout is not a terminal).
//
// Writes only change the cells; TextScreenPresent shows them. Callers present
// after a batch of writes (a console line, a start-up status, an editor frame).
#pragma once
#include <cstdint>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextScreenBytes = kTextColumns * kTextRows * 2;
extern uint8_t textScreen[kTextScreenBytes];  // row * 160 + column * 2
constexpr int kTextModeNumber = 3;

// Writes count characters with one attribute from the cell at (column, row) on, as
// one linear array: past column 79 the run continues on the next row. Cells past
// the end of the screen are not written.
void TextWrite(int column, int row, const char* characters, int count, uint8_t attribute);
void TextSetCursor(int column, int row);
void TextCursorShape(int startLine, int endLine);  // (1, 0) hides the cursor
void VideoSetMode(int mode);                        // 3 = 80 x 25 colour text
int VideoGetMode();
// Reads the 8 x 16 font of the file (height byte, then per glyph a width byte and
// 16 row bytes) into textFontGlyphs for the window presenter; a terminal draws with
// its own font. -1 when the file cannot be opened or is not such a font whole (cut
// short, another height or width): textFontGlyphs then stay as they were. Else 0.
// Null path: nothing.
int LoadTextFont(const char* path);
extern uint8_t textFontGlyphs[256 * 16];  // glyph c's rows at c * 16, top row first

// Shows the current contents of textScreen through the active presenter.
void TextScreenPresent();
// True when a presenter shows the text screen somewhere (terminal or window).
bool TextScreenIsShown();
// How many columns of each row are seen: 80, fewer in a narrower terminal.
int TextScreenShownColumns();
// A terminal shorter than 25 rows shows the rows around the cursor's row (a hidden
// cursor's too: the console puts it at its write position); while kept, the last
// row (a key bar) stays on the terminal's last row as well.
void TextKeepBottomRowShown(bool keep);

// Cursor state as the presenters draw it.
struct TextCursorState {
  int column, row;
  bool visible;
  int firstLine, lastLine;  // the scan lines of the 16-line cell it covers
};
TextCursorState TextCursor();

// A presenter draws the 4000 bytes of cells and the cursor.
using TextScreenPresenter = void (*)(const uint8_t* cells, int cursorColumn, int cursorRow,
                                     bool cursorVisible);
// Replaces the presenter chosen at start (the terminal when stdout is one, else
// none), e.g. by the window while one is open; null goes back to that default.
void SetTextScreenPresenter(TextScreenPresenter presenter);

// The graphics layer's part in mode changes: VideoSetMode calls the handler with
// every mode number (3 included) before recording it, so a window can switch
// between graphics and the text screen. Null removes it.
using VideoModeHandler = void (*)(int mode);
void SetVideoModeHandler(VideoModeHandler handler);
