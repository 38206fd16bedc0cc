// Typing into a field through the real frame loop: a burst of keys all arrives,
// in order, with the view on the caret; what the desktop's keyboard layout
// types (the window's text input) arrives in CP866, the keyboard's own layout
// switch types over it, and the window's title names that switch's layout.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/text_limits.h"
#include "input/keyboard.h"
#include "platform/display.h"
#include "support/gui_run.h"
#include "widgets/edit.h"
#include "widgets/edit_text.h"
#include "widgets/key_script.h"

namespace {


// A field 25 columns wide at (100, 100), focused by a click.
struct FieldRun {
  std::string text, title;
  std::function<void(Edit*)> eachFrame;
  void Run(const std::function<void()>& script) {
    Edit* edit = nullptr;
    GuiRun run;
    run.build = [&](Task* task) {
      edit = new Edit(task, nullptr, 100, 100, 299, 115, "", kEditEditable, 1, 0, kShortTextLimit);
    };
    run.onFrame = [&](Task*, int) {
      text = EditTextOf(edit);
      title = DisplayTitle();
      if (eachFrame) eachFrame(edit);
    };
    Timeline().Move(110, 108).Press().Release();
    script();
    Timeline().Wait(2);
    ASSERT_EQ(RunGui(run), 0);
    ClearKeyState();  // the layout switch stays where a case left it otherwise
  }
};

TEST(EditTyping, ABurstOfKeysArrivesWholeInOrderWithTheCaretInView) {
  std::string typed;
  for (int i = 0; typed.size() < 120; ++i) typed += "The Quick Brown Fox 0123456789 "[i % 31];
  FieldRun run;
  bool caretShown = true;
  int framesWithKeys = 0;
  std::string before;
  run.eachFrame = [&](Edit* edit) {
    int column = edit->cursorColumn - edit->firstColumn;
    caretShown = caretShown && column >= 0 && column <= edit->visibleColumns;
    if (EditTextOf(edit) != before) ++framesWithKeys;
    before = EditTextOf(edit);
  };
  // All of it in one step: the keys wait together, as when typing outruns the frames.
  run.Run([&] { TypeKeys(typed); });
  EXPECT_EQ(run.text, typed);
  EXPECT_TRUE(caretShown);
  EXPECT_LE(framesWithKeys, 2) << "the frame loop takes every key waiting, not one a frame";
}

TEST(EditTyping, TheDesktopsLayoutAndTheKeyboardsOwnSwitch) {
  // Ctrl with left Shift: the keyboard's switch between Latin and Russian.
  auto toggle = [] { Timeline().Keys({kScanCtrl, kScanLeftShift, kScanLeftShift | 0x80, kScanCtrl | 0x80}); };
  constexpr uint8_t kQ = 0x10, kW = 0x11;
  struct Case {
    const char* what;
    std::function<void()> script;
    const char* text;  // CP866
    bool titleNamesRussian;
  } cases[] = {
      {"a key the desktop types a Cyrillic letter for", [] { DisplayTimelineTypedKey(kQ, "й"); }, "\xA9", false},
      {"text that came without a key of its own", [] { DisplayTimelineTypedKey(0, "Жук"); }, "\x86\xE3\xAA",
       false},
      {"a character code page 866 lacks is typed as ?", [] { DisplayTimelineTypedKey(kW, "€"); }, "?", false},
      {"a Latin desktop: the desktop's letter", [] { DisplayTimelineTypedKey(kQ, "q"); }, "q", false},
      {"the switch's Russian table types over a Latin desktop, and the title says so",
       [&] { toggle(); DisplayTimelineTypedKey(kQ, "q"); }, "\xA9", true},
      {"switched back, the desktop's letters again",
       [&] { toggle(); toggle(); DisplayTimelineTypedKey(kQ, "q"); }, "q", false},
      {"a Russian desktop with the switch on Russian: nothing to name",
       [&] { toggle(); DisplayTimelineTypedKey(kW, "ц"); }, "\xE6", false},
      // Right Alt as the desktop's AltGr shift: @ on Q types; Alt+Q giving q does not.
      {"AltGr with a key the desktop types another character for",
       [] {
         Timeline().Keys({0xE0, kScanAlt});
         DisplayTimelineTypedKey(kQ, "@");
         Timeline().Keys({0xE0, kScanAlt | 0x80});
       },
       "@", false},
      {"Alt with a key that gives its own letter types nothing",
       [] {
         Timeline().Keys({kScanAlt});
         DisplayTimelineTypedKey(kQ, "q");
         Timeline().Keys({kScanAlt | 0x80});
       },
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldRun run;
    run.Run(c.script);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.title.find("Russian") != std::string::npos, c.titleNamesRussian) << run.title;
  }
}

}  // namespace
