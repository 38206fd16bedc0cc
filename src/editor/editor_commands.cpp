// The menu rows' commands: the console commands in the editor's console, the
// shell on the terminal the editor was started from, Exit, the usage screen and
// the About box.
#include "editor/editor_commands.h"

#include <initializer_list>
#include <string>

#include "config/config.h"
#include "core/console/console.h"
#include "core/commands/console_commands.h"
#include "core/commands/usage.h"
#include "editor/about_box.h"
#include "editor/apply_config.h"
#include "editor/editor_screen.h"
#include "editor/archivers_dialog.h"
#include "editor/comment_dialog.h"
#include "editor/file_list_dialog.h"
#include "editor/format_dialog.h"
#include "editor/main_dialog.h"
#include "editor/notice_window.h"
#include "editor/open_dialogs.h"
#include "graphics/cursor.h"
#include "graphics/video.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/display.h"
#include "platform/run_command.h"
#include "platform/terminal_keyboard.h"
#include "widgets/frame_drawing.h"
#include "widgets/widget.h"
#include "widgets/window.h"

namespace {

// The editor's panel around the console at (100, 100).
constexpr int kCommandPanelLeft = 96, kCommandPanelTop = 80;
constexpr int kCommandPanelRight = 745, kCommandPanelBottom = 505;

// The console shows over the whole screen: with Visual VESA in a black
// "COMMAND" panel drawn in the active look, else on the text screen. The
// repaint after the menu restores what it covered.
void OpenCommandConsole() {
  FullScreen();
  if (ConsoleVisual() == 1)
    DrawWindowFrame(kCommandPanelLeft, kCommandPanelTop, kCommandPanelRight, kCommandPanelBottom,
                    "COMMAND", 0, 1, 1);
  ConsoleOpen();
}

// What the user does while a command runs belongs to it: Esc, Y and N are its
// answers, every other key and every click is dropped when it ends instead of
// acting on the menus and dialogs afterwards.
void DropInputOfTheRun() {
  DisplayDropQueuedInput();
  DropQueuedKeys();
}

bool WindowClosed() { return KeyboardCloseRequested() || DisplayQuitRequested(); }

// A new key or a click (press and release) after now; a button held already
// must be let go first. Ends too when the window is closed or, on the headless
// display, when its input has run out.
void WaitForKeyOrClick() {
  constexpr int kPollMs = 16;
  int x = 0, y = 0, buttons = 0;
  DisplayMouse(&x, &y, &buttons);
  bool heldBefore = (buttons & 3) != 0, pressed = false;
  for (;;) {
    KeyboardWait(0);
    KeyboardInterrupt();
    if (KeyState.lastScan != 0) return;
    DisplayMouse(&x, &y, &buttons);
    if ((buttons & 3) == 0) {
      if (pressed) return;
      heldBefore = false;
    } else if (!heldBefore) {
      pressed = true;
    }
    if (WindowClosed() || DisplayInputExhausted()) return;
    DisplayWait(kPollMs);
    DisplayAdvanceFrame();
  }
}

// The console's last screen stays until it has been read: the panel or the text
// screen gets a last line "Press any key" (not logged: it tells no result) and
// waits for a key or a click.
void KeepResultsShown() {
  DropInputOfTheRun();
  if (ConsoleVisual() == -1 || WindowClosed()) return;  // nothing shown to read
  ConsoleShow("Press any key", 15);
  ConsoleShowNow();
  WaitForKeyOrClick();
  DropInputOfTheRun();
}

// A command that failed at its job (what makes a console run exit 2) says so in
// a notice, and where to read why: the console's lines are gone with the panel.
void NoticeFailedCommands(const std::string& failed) {
  if (failed.empty()) return;
  std::string text = failed + " did not do all its work: ";
  // The log opened at start-up, also when LogFile was changed since.
  if (logHandle != -1 && !logName.empty())
    text += "the log " + logName + " says why";
  else
    text += "set LogFile in kestran2.cfg to keep the reason";
  Window* notice = LogAndOpenNotice(guiTask, text.c_str());
  // In front of the desktop area, which the menu's end brings to the front.
  if (notice != nullptr) PostMessage(notice, MsgBringToFront);
}

// With Visual NONE nothing of a run is shown: a notice says that the commands
// ended with no failure, the exit status a console run of them gives, and
// where their lines went.
void NoticeUnseenRun(const std::string& ran, bool several) {
  const std::string their = several ? "their" : "its";
  std::string text = ran + " ended with no failure (exit status 0); Visual NONE shows no console: ";
  if (logHandle != -1 && !logName.empty())
    text += "the log " + logName + " holds " + their + " lines";
  else
    text += "set LogFile in kestran2.cfg to keep " + their + " lines";
  Window* notice = LogAndOpenNotice(guiTask, text.c_str());
  // In front of the desktop area, which the menu's end brings to the front.
  if (notice != nullptr) PostMessage(notice, MsgBringToFront);
}

// tellUnseen: with Visual NONE a notice says the commands ended (unless the
// caller's own notice says so).
void RunInConsole(std::initializer_list<ConsoleCommand> commands, bool tellUnseen = true) {
  OpenCommandConsole();
  std::string failed, ran;
  for (ConsoleCommand command : commands) {
    if (!ran.empty()) ran += " and ";
    ran += CommandWord(command);
    if (RunConsoleCommand(command)) continue;
    if (!failed.empty()) failed += " and ";
    failed += CommandWord(command);
  }
  bool unseen = tellUnseen && ConsoleVisual() == -1 && !WindowClosed();
  KeepResultsShown();
  ConsoleClose();
  FullScreen();
  NoticeFailedCommands(failed);
  if (failed.empty() && unseen) NoticeUnseenRun(ran, commands.size() > 1);
}

void ShowUsage() {
  OpenCommandConsole();
  PrintUsage();
  ConsoleClose();
  FullScreen();
}

// The DOSShell line on the terminal the editor was started from: the window
// closes while it runs and opens again afterwards. An empty line starts an
// interactive shell. Without a terminal the shell could not be seen or answered.
void RunDosShell() {
  if (!TerminalHasKeyboard()) {
    Window* notice = LogAndOpenNotice(
        guiTask, "Dos Shell: GRAPH was not started from a terminal, so no shell can run");
    // The menu's end brings the desktop area to the front after this command;
    // the notice comes to the front after that, in the same message pass.
    PostMessage(notice, MsgBringToFront);
    return;
  }
  const char* line = Config.dosShell != nullptr ? Config.dosShell : "";
  int mouseX = MouseState.mouseX, mouseY = MouseState.mouseY;
  RemoveKeyboard();
  CloseGraphics();
  CommandReport report;
  RunShellCommand(line, &report);
  if (InitGraphics(kModeEditor) != 0) return;
  DisplayShowSystemPointer(CursorShapeAt(0) == nullptr);
  // Closing the window lets the pointer go where the system puts it; it comes
  // back where the sysop left it.
  MouseSetPosition(mouseX, mouseY);
  InstallKeyboard();
  FullScreen();
  if (report.failed)
    LogLine(("Dos Shell: " + std::string(report.program) + " ended with status " + report.status)
                .c_str());
}

void RunFileRow(int row) {
  if (row == 1) RunDosShell();
  else if (row == 2 && guiTask != nullptr) PostMessage(guiTask, MsgClose);
}

// COMPILE replaces Config: an open dialog would write its older working copy
// back at OK, so the dialogs close first, storing nothing, and a notice says so.
void CompileInConsole() {
  int closed = CloseOpenDialogs();
  // The notice of the closed dialogs tells that Compile ran.
  RunInConsole({ConsoleCommand::Compile}, closed == 0);
  RewatchTextConfig();  // the editor's configuration is the text's now
  if (closed == 0) return;
  std::string text = closed == 1 ? "A dialog was closed without storing its changes"
                                 : std::to_string(closed) + " dialogs were closed without storing their changes";
  Window* notice =
      LogAndOpenNotice(guiTask, (text + ": Compile read the configuration from kestran2.cfg anew.").c_str());
  // In front of the desktop area, which the menu's end brings to the front.
  PostMessage(notice, MsgBringToFront);
}

void RunRunRow(int row) {
  switch (row) {
    case 1: RunInConsole({ConsoleCommand::Scan}); break;
    case 2: RunInConsole({ConsoleCommand::Build}); break;
    case 3: CompileInConsole(); break;
    case 4: RunInConsole({ConsoleCommand::Scan, ConsoleCommand::Build}); break;
    default: break;
  }
}

// Each dialog opens on the desktop area, at most once.
void RunOptionsRow(int row) {
  if (desktopArea == nullptr) return;
  switch (row) {
    case 1: OpenArchiversDialog(desktopArea, ArchiverList::Packers); break;
    case 2: OpenArchiversDialog(desktopArea, ArchiverList::Unpackers); break;
    case 3: OpenMainDialog(desktopArea); break;
    case 4: OpenCommentDialog(desktopArea); break;
    case 5: OpenFileListDialog(desktopArea); break;
    case 6: OpenFormatDialog(desktopArea); break;
    default: break;
  }
}

void RunHelpRow(int row) {
  if (row == 1) ShowUsage();
  else if (row == 2) OpenAboutBox();
}

}  // namespace

void RunMenuCommand(int title, int row) {
  switch (title) {
    case TitleFile: RunFileRow(row); break;
    case TitleRun: RunRunRow(row); break;
    case TitleOptions: RunOptionsRow(row); break;
    case TitleHelp: RunHelpRow(row); break;
    default: break;
  }
}
