// LNG: the full-screen editor of the language table. Every entry is one line,
// entry k on line k; F2 writes the table back, Alt-X leaves without saving.
#include "core/lng/language_editor.h"

#include <cstdio>

#include "config/config.h"
#include "core/lng/language_editor_state.h"
#include "input/key_source.h"
#include "input/keyboard.h"
#include "platform/text_screen.h"

namespace {

constexpr int kPollMs = 50;
constexpr int kCursorStartLine = 12, kCursorEndLine = 14;  // an underline cursor

void Redraw(const LangEditorState& state) {
  DrawEditorEntries(state);
  TextScreenPresent();
}

// Passes run while a key is held down (lastScan not 0); a pass without one does
// nothing. The screen is drawn again after each handled pass, so it shows the
// effect of a key at once even when its release follows right behind it.
void RunEditor(LangEditorState* state) {
  Redraw(*state);
  for (;;) {
    if (KeyState.lastScan != 0) {
      EditorAction action = HandleEditorKey(state);
      if (action == EditorAction::Leave) return;
      Redraw(*state);
    }
    // No key can come any more (a closed terminal, an exhausted script).
    if (!KeyboardAvailable()) return;
    KeyboardWait(kPollMs);
    KeyboardInterrupt();
  }
}

}  // namespace

void EditLanguage() {
  if (!ActiveKeySource()) {
    // Without a keyboard nothing could be typed or saved, nor could Alt-X end it.
    std::fprintf(stderr, "kestran2: LNG needs a keyboard; the language file is left as it was\n");
    return;
  }
  InstallKeyboard();
  int previousMode = VideoGetMode();
  VideoSetMode(kTextModeNumber);
  LoadTextFont(Config.fontFile);
  TextCursorShape(kCursorStartLine, kCursorEndLine);
  TextKeepBottomRowShown(true);  // the key bar, on a terminal of fewer than 25 rows
  LangEditorState state;
  DrawEditorBars(state);
  RunEditor(&state);
  TextKeepBottomRowShown(false);
  VideoSetMode(previousMode);
  RemoveKeyboard();
}
