// A whole editing session as a sysop does it, starting from the demo node:
// every dialog opened from the Options menu and changed (OK, Apply and Cancel
// each used), then Run > Filelist. The same steps drive the editor in-process
// (the headless input timeline) and the real binary under Xvfb (xdotool), and
// the configuration it must leave is written here by hand.
#pragma once
#include <string>
#include <vector>

#include "support/run_program.h"

// One step: a click at a screen point, or keys ("{End}", "{BS}" and text), then
// frames enough for the editor to take it.
struct SessionStep {
  int x = -1, y = -1;  // a click when x >= 0
  std::string keys;
  const char* shot = nullptr;  // a screenshot of this moment, by name
};

namespace session {

// A dialog's client point on the screen: the desktop area starts 16 pixels
// down, a window's client area 4 right of and 20 below its corner.
struct Dialog {
  int left, top;  // the window's corner in desktop-area coordinates
  SessionStep At(int x, int y) const { return {left + 4 + x, top + 16 + 20 + y, "", nullptr}; }
  // The middle of a control's client rectangle.
  SessionStep In(int l, int t, int r, int b) const { return At((l + r) / 2, (t + b) / 2); }
  // Row `row` of a list whose rectangle starts at (l, t).
  SessionStep Row(int l, int t, int row) const { return At(l + 10, t + 1 + 16 * row + 7); }
};
// The template editor is a window on the Task itself.
struct TaskWindow {
  int left, top;
  SessionStep In(int l, int t, int r, int b) const {
    return {left + 4 + (l + r) / 2, top + 20 + (t + b) / 2, "", nullptr};
  }
};

inline SessionStep Click(int x, int y) { return {x, y, "", nullptr}; }
inline SessionStep Keys(const std::string& keys) { return {-1, -1, keys, nullptr}; }
inline SessionStep Shot(const char* name) { return {-1, -1, "", name}; }
inline std::string Backspaces(int count) {
  std::string keys;
  for (int i = 0; i < count; i++) keys += "{BS}";
  return keys;
}

// The menu bar's titles and the rows of their menus (row n at y = 8 + 16 n).
inline SessionStep OptionsTitle() { return Click(98, 8); }
inline SessionStep OptionsRow(int n) { return Click(100, 8 + 16 * n); }
inline SessionStep RunTitle() { return Click(52, 8); }
inline SessionStep RunRow(int n) { return Click(50, 8 + 16 * n); }

constexpr Dialog kMain{200, 200}, kArchivers{200, 200}, kComment{200, 200}, kFileList{100, 100},
    kFormat{200, 200};
constexpr TaskWindow kTemplateEditor{50, 100};

}  // namespace session

inline std::vector<SessionStep> EditingSession() {
  using namespace session;
  return {
      // Main: Visual NONE (third choice of its drop-down), OK.
      OptionsTitle(), OptionsRow(3),
      kMain.At(140, 192), kMain.At(110, 200 + 2 + 1 + 16 * 2 + 7), Shot("main_dialog"),
      kMain.In(70, 220, 106, 235),
      // Packers: the volume pattern .V??, Apply; then a path typed and Cancel.
      OptionsTitle(), OptionsRow(1),
      kArchivers.At(255, 141), Keys("{End}" + Backspaces(4) + ".V??"), Shot("packers_dialog"),
      kArchivers.In(91, 195, 151, 210),
      kArchivers.At(255, 161), Keys("{End}" + Backspaces(3) + "xx"),
      kArchivers.In(178, 195, 246, 210),
      // Unpackers: Add, the new entry renamed .ARJ with the program arj, OK.
      OptionsTitle(), OptionsRow(2),
      kArchivers.In(6, 160, 35, 175), kArchivers.Row(6, 5, 1), Keys("{End}" + Backspaces(4) + ".ARJ"),
      kArchivers.At(255, 161), Keys("arj"), Shot("unpackers_dialog"),
      kArchivers.In(26, 195, 64, 210),
      // Comment: Edit the format of the .PDF rule in the template editor, OK, OK.
      OptionsTitle(), OptionsRow(4),
      kComment.Row(6, 22, 3), Shot("comment_dialog"), kComment.In(98, 161, 135, 176),
      kTemplateEditor.In(560, 5, 600, 20), Keys("{End} file"), Shot("template_editor"),
      kTemplateEditor.In(140, 346, 176, 361),
      kComment.In(19, 196, 55, 211),
      // FileList: the texts area also named SOFTWARE (a name inserted before
      // TEXTS and typed over), OK.
      OptionsTitle(), OptionsRow(5),
      kFileList.Row(310, 22, 2), kFileList.In(542, 45, 595, 60), kFileList.Row(434, 45, 0),
      Keys("{End}" + Backspaces(4) + "SOFTWARE"), Shot("file_list_dialog"),
      kFileList.In(110, 347, 146, 362),
      // Format: the SHORT EndArea line deleted, Apply; a BegList line
      // inserted, then Cancel.
      OptionsTitle(), OptionsRow(6),
      kFormat.Row(322, 22, 1), kFormat.In(322, 181, 388, 196), Shot("format_dialog"),
      kFormat.In(150, 236, 210, 251),
      kFormat.In(6, 161, 72, 176), kFormat.In(267, 236, 335, 251),
      // Run > Filelist: SCAN, then BUILD.
      RunTitle(), RunRow(4),
  };
}

// The demo configuration as the session leaves it.
inline std::string ExpectedSessionConfig(const std::string& demoConfig) {
  std::string text = demoConfig;
  auto replace = [&text](const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return at != std::string::npos;
  };
  bool all = replace("Visual TEXT\n", "Visual NONE\n") &&
             replace("Pack ZIP .Z?? zip", "Pack ZIP .V?? zip") &&
             replace("Unpack .ZIP .Z?? unzip -o -C -j -qq %ARCHIVE file_id.diz\n",
                     "Unpack .ZIP .Z?? unzip -o -C -j -qq %ARCHIVE file_id.diz\nUnpack .ARJ {} arj\n") &&
             replace("Comment .PDF {A document in PDF}", "Comment .PDF {A document in PDF file}") &&
             replace("Area areas/texts/*.* TEXTS", "Area areas/texts/*.* SOFTWARE TEXTS") &&
             replace("EndArea SHORT %ENTER\n", "");
  return all ? text : "";
}

// The demo node before its first run: the areas with their archives and the
// MP3 made as the demo script makes them, the shipped data files, and
// kestran2.dat compiled from the demo configuration. Returns the path.
inline std::string MakeDemoNode(const ScratchDir& dir) {
  std::string build = dir.File("build");
  std::string script = std::string(KESTRAN_SOURCE_DIR) + "/examples/demo/run.sh";
  // The demo script with a kestran2 that only compiles.
  RunShell("mkdir -p " + ShellQuote(build) + " && cp -r " + ShellQuote(KESTRAN_DATA_DIR) + " " +
           ShellQuote(build + "/data") + " && printf '#!/bin/sh\\nexec %s COMPILE\\n' " +
           ShellQuote(ShellQuote(KESTRAN_BINARY)) + " > " + ShellQuote(build + "/kestran2") + " && chmod +x " +
           ShellQuote(build + "/kestran2") + " && sh " + ShellQuote(script) + " " + ShellQuote(build) +
           " >/dev/null 2>&1");
  return build + "/demo";
}
