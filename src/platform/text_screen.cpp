#include "platform/text_screen.h"

#include <cstring>

#include "platform/files.h"
#include "platform/terminal_screen.h"

uint8_t textScreen[kTextScreenBytes];
uint8_t textFontGlyphs[256 * 16];

namespace {

int currentMode = kTextModeNumber;
int cursorColumn = 0;
int cursorRow = 0;
bool cursorVisible = true;
int cursorFirstLine = 14;  // the scan lines of the cell the cursor covers
int cursorLastLine = 15;
bool bottomRowKept = false;
TextScreenPresenter chosenPresenter = nullptr;
VideoModeHandler modeHandler = nullptr;

void PresentToTerminal(const uint8_t* cells, int column, int row, bool visible) {
  TerminalPresent(cells, column, row, visible, bottomRowKept);
}

// The default: the terminal when stdout is one, else nobody.
TextScreenPresenter ActivePresenter() {
  if (chosenPresenter) return chosenPresenter;
  static const bool terminal = TerminalIsScreen();
  return terminal ? PresentToTerminal : nullptr;
}

}  // namespace

void TextWrite(int column, int row, const char* characters, int count, uint8_t attribute) {
  if (!characters || count <= 0) return;
  long offset = static_cast<long>(row) * kTextColumns * 2 + static_cast<long>(column) * 2;
  for (int i = 0; i < count; ++i, offset += 2) {
    if (offset < 0) continue;
    if (offset + 1 >= kTextScreenBytes) break;
    textScreen[offset] = static_cast<uint8_t>(characters[i]);
    textScreen[offset + 1] = attribute;
  }
}

void TextSetCursor(int column, int row) {
  cursorColumn = column;
  cursorRow = row;
}

void TextCursorShape(int startLine, int endLine) {
  // As on the VGA: bit 5 of the start line, or a start below the end, hides it.
  cursorVisible = (startLine & 0x20) == 0 && startLine <= endLine;
  if (cursorVisible) {
    cursorFirstLine = startLine & 0x1F;
    cursorLastLine = endLine & 0x1F;
  }
}

TextCursorState TextCursor() {
  return {cursorColumn, cursorRow, cursorVisible, cursorFirstLine, cursorLastLine};
}

void VideoSetMode(int mode) {
  if (modeHandler) modeHandler(mode);
  // Entering the text mode keeps the cells: what was on the screen stays there,
  // as the last picture of a run stays in the terminal.
  currentMode = mode;
}

int VideoGetMode() { return currentMode; }

// The file is taken whole or not at all: 256 entries of a width and 16 rows.
int LoadTextFont(const char* path) {
  if (!path) return 0;
  int handle = FileOpen(path);
  if (handle == -1) return -1;
  uint8_t height = 0;
  bool whole = FileRead(handle, &height, 1) == 1 && height == 16;
  uint8_t glyphs[sizeof textFontGlyphs];
  for (int c = 0; c < 256 && whole; ++c) {
    uint8_t width = 0;
    whole = FileRead(handle, &width, 1) == 1 && width >= 1 && width <= 8 &&
            FileRead(handle, glyphs + c * 16, 16) == 16;
  }
  FileClose(handle);
  if (!whole) return -1;
  std::memcpy(textFontGlyphs, glyphs, sizeof glyphs);
  return 0;
}

void TextScreenPresent() {
  TextScreenPresenter presenter = ActivePresenter();
  if (presenter) presenter(textScreen, cursorColumn, cursorRow, cursorVisible);
}

bool TextScreenIsShown() { return ActivePresenter() != nullptr; }

void TextKeepBottomRowShown(bool keep) { bottomRowKept = keep; }

int TextScreenShownColumns() {
  return ActivePresenter() == PresentToTerminal ? TerminalShownColumns() : kTextColumns;
}

void SetTextScreenPresenter(TextScreenPresenter presenter) { chosenPresenter = presenter; }

void SetVideoModeHandler(VideoModeHandler handler) { modeHandler = handler; }
