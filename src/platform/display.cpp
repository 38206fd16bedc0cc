// The display front: keeps the last frame in 0x00RRGGBB form, the queue of key
// codes and the mouse, and forwards to the SDL or the headless backend.
#include "platform/display.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/display_backend.h"

namespace {

// Turns frames of 8, 16 or 32 bits a pixel into one 32-bit picture, and input events into state
// that callers poll. DisplayOpen picks the backend and sets the screen size that DisplayShowFrame
// draws to. Key events pass through DisplayQueueKey and DisplayQueueText into a ring that
// DisplayReadKey empties. Mouse events change the pointer at once or, with pacing on, wait as
// steps that DisplayAdvanceFrame applies one button change at a time. All of it shares the display
// and pacing records; only quitRequested and escapesQueued are atomic, so the rest is not for use
// from other threads.
DisplayFrameObserver frameObserver = nullptr;

enum class Backend { None, Sdl, Headless };

// A queued code with the character the desktop's layout typed with it.
struct KeyEntry {
  // Code 0 marks a character that came without a key of its own; text 0 means that no character
  // has been joined to the code.
  uint8_t code, text;
};
// Room for fast typing: 120 characters in a burst are some 500 codes.
constexpr int kKeyCapacity = 4096;

struct DisplayRecord {
  Backend backend = Backend::None;
  bool holdWindow = false;
  std::atomic<bool> quitRequested{false};  // also asked by the keyboard's timer thread
  int width = 0, height = 0;
  // Allocated with calloc and freed only when the screen size changes, so the last picture can
  // still be read or saved after DisplayClose.
  uint32_t* frame = nullptr;  // width * height, null until the first frame
  int frameWidth = 0, frameHeight = 0;
  KeyEntry keys[kKeyCapacity] = {};
  // Equal indices mean empty, so one slot stays free and the ring holds at most 4095 entries.
  int keyHead = 0, keyTail = 0;  // ring buffer of set-1 codes
  bool lastMakeTextFree = false;  // the newest entry is a key's make code without text yet
  bool desktopCyrillic = false;
  std::string title = "KESTRAN 2";
  std::string clipboard;  // the headless display's clipboard (UTF-8)
  int mouseX = 0, mouseY = 0, mouseButtons = 0;
  int wheel = 0;  // notches not taken yet
  // Both ends are inclusive, and DisplaySetMouseRange keeps left <= right and top <= bottom, as
  // Clamp needs.
  int rangeLeft = 0, rangeTop = 0, rangeRight = 0, rangeBottom = 0;
  char error[300] = "";
  bool keyHeld[0x200] = {};  // keys pressed in the window and not released, by code
  std::string savePath;      // a save step's file, written with the next frame shown
};
DisplayRecord display;

// Mouse input waiting for the frame loop while pacing is on: moves (coalesced)
// and button transitions, oldest first.
struct MouseStep {
  // The buttons count only when transition is set; a plain move carries 0 there, and
  // ApplyMouseStep ignores it.
  int x, y, buttons;
  bool transition;
};
constexpr int kMouseStepCapacity = 256;
struct PacingRecord {
  bool on = false;
  MouseStep steps[kMouseStepCapacity];
  int head = 0, count = 0;
};
PacingRecord pacing;

// Step 0 is the oldest and count - 1 the newest; with head 250, step 10 lies in slot 4. Index
// count is the free slot for the next step, but only while count is below the capacity.
MouseStep& StepAt(int i) { return pacing.steps[(pacing.head + i) % kMouseStepCapacity]; }

void ApplyMouseStep(const MouseStep& step) {
  // The position is clamped to the range in force when the step is applied, not when it was
  // queued.
  DisplayMouseMoved(step.x, step.y);
  if (step.transition) display.mouseButtons = step.buttons;
}

MouseStep TakeMouseStep() {
  MouseStep step = StepAt(0);
  pacing.head = (pacing.head + 1) % kMouseStepCapacity;
  --pacing.count;
  return step;
}

// A full queue applies its oldest entry early rather than losing one.
void QueueMouseStep(const MouseStep& step) {
  // A move is merged only into a move at the very end of the queue. After a transition it starts a
  // new step, so the place where a button changed is never overwritten.
  if (pacing.count > 0 && !step.transition && !StepAt(pacing.count - 1).transition) {
    StepAt(pacing.count - 1) = step;  // moves in a row: only the last position matters
    return;
  }
  if (pacing.count == kMouseStepCapacity) ApplyMouseStep(TakeMouseStep());
  StepAt(pacing.count++) = step;
}

void ApplyAllMouseSteps() {
  while (pacing.count > 0) ApplyMouseStep(TakeMouseStep());
}

// The moves before the next transition and that transition.
void ApplyOneTransition() {
  // With no transition waiting, the loop applies all the moves and leaves the queue empty.
  while (pacing.count > 0) {
    MouseStep step = TakeMouseStep();
    ApplyMouseStep(step);
    if (step.transition) return;
  }
}
// Esc make codes in the queue; written by the main flow, read by the timer thread.
std::atomic<int> escapesQueued{0};

bool WantsHeadless() {
  const char* choice = std::getenv("KESTRAN_DISPLAY");
  return choice != nullptr && std::strcmp(choice, "headless") == 0;
}

int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// 6-bit DAC value to 8 bits, 63 becoming 255.
uint32_t Dac8(uint8_t value) {
  value &= 63;
  // Repeating the top two bits at the bottom spreads the range evenly: 32 becomes 128 | 2 = 130,
  // and 0 stays 0.
  return static_cast<uint32_t>((value << 2) | (value >> 4));
}

uint32_t ToRgb(const uint8_t* pixel, int bitsPerPixel, const uint8_t* palette) {
  if (bitsPerPixel == 8) {
    if (palette == nullptr) return 0;
    const uint8_t* entry = palette + pixel[0] * 4;  // blue, green, red, 0
    return (Dac8(entry[2]) << 16) | (Dac8(entry[1]) << 8) | Dac8(entry[0]);
  }
  if (bitsPerPixel == 16) {
    uint32_t v = pixel[0] | (pixel[1] << 8);
    uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // Pixels are 5-6-5 with the low byte first. The top bits of each part are repeated below it so
    // that full strength reaches 255: red 31 gives 248 | 7, green 63 gives 252 | 3.
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
  }
  return (pixel[0] | (pixel[1] << 8) | (pixel[2] << 16));
}

}  // namespace

int DisplayOpen(int width, int height) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    std::snprintf(display.error, sizeof display.error, "unsupported screen size %d x %d", width,
                  height);
    return -1;
  }
  Backend wanted = WantsHeadless() ? Backend::Headless : Backend::Sdl;
  // The old backend is closed before the other one opens; when the backend stays the same, the
  // window is kept and opened again at the new size.
  if (display.backend != Backend::None && display.backend != wanted) DisplayClose();
  if (wanted == Backend::Sdl &&
      SdlDisplayOpen(width, height, display.error, sizeof display.error) != 0) {
    display.backend = Backend::None;
    return -1;
  }
  // Nothing is held in a new window, and nobody has closed it yet; a window
  // held open across a mode change keeps both (a close during a text-screen
  // command still ends the editor).
  if (display.backend == Backend::None) {
    display.mouseButtons = 0;
    display.quitRequested = false;
  }
  display.backend = wanted;
  display.width = width;
  display.height = height;
  // The range becomes the whole new screen, which also pulls in a pointer left outside it by a
  // larger mode.
  DisplaySetMouseRange(0, 0, width - 1, height - 1);
  return 0;
}

const char* DisplayError() { return display.error; }

void DisplayClose() {
  // While the window is held, closing does nothing at all: queued steps, held keys and the
  // clipboard survive as well.
  if (display.backend == Backend::None || display.holdWindow) return;
  if (display.backend == Backend::Sdl) SdlDisplayClose();
  display.backend = Backend::None;
  HeadlessTimelineClear();
  // Waiting steps are applied rather than dropped, so the pointer and buttons end as the last
  // events left them.
  ApplyAllMouseSteps();
  std::memset(display.keyHeld, 0, sizeof display.keyHeld);
  display.savePath.clear();
  display.desktopCyrillic = false;  // a new window learns the desktop's layout afresh
  display.clipboard.clear();
}

bool DisplayIsOpen() { return display.backend != Backend::None; }
bool DisplayIsHeadless() { return display.backend == Backend::Headless; }
void DisplayHoldWindow(bool hold) { display.holdWindow = hold; }

void DisplayShowFrame(const uint8_t* pixels, int width, int height, int bytesPerLine,
                      int bitsPerPixel, const uint8_t* palette) {
  if (display.backend == Backend::None || pixels == nullptr || width <= 0 || height <= 0) return;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) return;
  int w = display.width, h = display.height;
  // The buffer has the size of the screen, not of the pixels passed in. The null test also covers
  // an earlier failed allocation, when frameWidth and frameHeight may still hold old values.
  if (display.frame == nullptr || display.frameWidth != w || display.frameHeight != h) {
    std::free(display.frame);
    display.frame = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(w) * h, 4));
    if (display.frame == nullptr) return;
    display.frameWidth = w;
    display.frameHeight = h;
  }
  // A frame smaller than the screen sits at the top left with black around it, and a larger one is
  // cut off at the right and bottom; clearing first keeps the previous picture from showing at the
  // edges.
  std::memset(display.frame, 0, static_cast<size_t>(w) * h * 4);
  int bytesPerPixel = bitsPerPixel / 8;
  int rows = height < h ? height : h;
  int columns = width < w ? width : w;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* source = pixels + static_cast<size_t>(y) * bytesPerLine;
    uint32_t* target = display.frame + static_cast<size_t>(y) * w;
    for (int x = 0; x < columns; ++x) target[x] = ToRgb(source + x * bytesPerPixel, bitsPerPixel, palette);
  }
  if (display.backend == Backend::Sdl) {
    SdlDisplayShow(display.frame, w, h);
    SdlDisplayWait(0);  // keeps the window answering while a long run presents frames
  }
  if (!display.savePath.empty()) {
    DisplaySaveImage(display.savePath.c_str());
    // The request is cleared whether or not the file was written, so a failed save is not tried
    // again with the next frame.
    display.savePath.clear();
  }
  if (frameObserver != nullptr) frameObserver(display.frame, w, h);
}

void DisplaySetFrameObserver(DisplayFrameObserver observer) { frameObserver = observer; }

const uint32_t* DisplayFramePixels(int* width, int* height) {
  if (width != nullptr) *width = display.frame != nullptr ? display.frameWidth : 0;
  if (height != nullptr) *height = display.frame != nullptr ? display.frameHeight : 0;
  return display.frame;
}

int DisplaySaveImage(const char* path) {
  if (display.frame == nullptr) return -1;
  return WritePngFile(path, display.frame, display.frameWidth, display.frameHeight);
}

int DisplayWait(int timeoutMs) {
  bool pending = display.keyHead != display.keyTail || DisplayInputWaiting();
  // Input already waiting turns the timeout to 0, but the window is still polled: the call stands
  // left of the || and therefore runs every time.
  if (display.backend == Backend::Sdl) return SdlDisplayWait(pending ? 0 : timeoutMs) || pending;
  return HeadlessDisplayWait(timeoutMs, pending);
}

int DisplayReadScanCode() {
  uint8_t text = 0;
  return DisplayReadKey(&text);
}

int DisplayReadKey(uint8_t* text) {
  if (display.backend == Backend::Sdl) SdlDisplayWait(0);
  *text = 0;
  if (display.keyHead == display.keyTail) return -1;
  KeyEntry entry = display.keys[display.keyHead];
  display.keyHead = (display.keyHead + 1) % kKeyCapacity;
  // Once the newest entry has been read, a character that arrives later can no longer join it and
  // must get an entry of its own.
  if (display.keyHead == display.keyTail) display.lastMakeTextFree = false;
  // Mirrors the increment in QueueEntry; the two must stay paired, or DisplayEscapeWaiting would
  // report an Esc that is not in the queue.
  if (entry.code == 0x01) --escapesQueued;
  *text = entry.text;
  return entry.code;
}

bool DisplayKeysWaiting() { return display.keyHead != display.keyTail; }

bool DisplayDesktopTypesCyrillic() { return display.desktopCyrillic; }

void DisplaySetTitle(const char* title) {
  if (title == nullptr || display.title == title) return;
  display.title = title;
  if (display.backend == Backend::Sdl) SdlDisplaySetTitle(title);
}

const char* DisplayTitle() { return display.title.c_str(); }

std::string DisplayClipboardUtf8() {
  std::string text;
  if (display.backend == Backend::Sdl) return SdlGetClipboard(&text) ? text : "";
  return display.clipboard;
}

void DisplaySetClipboardUtf8(const std::string& utf8) {
  if (display.backend == Backend::Sdl) SdlSetClipboard(utf8.c_str());
  else display.clipboard = utf8;
}

int DisplaySetClipboard(const std::string& cp866) {
  // A CP866 character takes at most three bytes in UTF-8, as the box-drawing ones do; the extra
  // byte is for the terminator.
  std::string utf8(cp866.size() * 3 + 1, '\0');
  int length = Cp866ToUtf8(cp866.c_str(), utf8.data(), static_cast<int>(utf8.size()));
  if (length < 0) return -1;
  utf8.resize(static_cast<size_t>(length));
  if (display.backend == Backend::Sdl) return SdlSetClipboard(utf8.c_str());
  display.clipboard = utf8;
  return 0;
}

int DisplayGetClipboard(std::string* cp866) {
  std::string utf8;
  if (display.backend == Backend::Sdl) {
    if (!SdlGetClipboard(&utf8)) return -1;
  } else {
    if (display.clipboard.empty()) return -1;
    utf8 = display.clipboard;
  }
  // CP866 uses one byte a character, so the result is never longer than the UTF-8 text.
  cp866->assign(utf8.size() + 1, '\0');
  int length = Utf8BytesToCp866(utf8.data(), static_cast<int>(utf8.size()), cp866->data());
  cp866->resize(static_cast<size_t>(length));
  // What became "?" beyond the question marks the text held.
  auto marks = [](const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '?')); };
  // The result is the number of characters lost: a text with one question mark of its own and one
  // character outside CP866 comes out with two marks and gives 1. 0 means nothing was lost, -1
  // that there was no text to take.
  return marks(*cp866) - marks(utf8);
}

bool DisplayQuitRequested() { return display.quitRequested; }

bool DisplayEscapeWaiting() { return escapesQueued > 0; }

void DisplayMouse(int* x, int* y, int* buttons) {
  if (display.backend == Backend::Sdl) SdlDisplayWait(0);
  // With pacing on, the steps stay queued, so the caller sees the mouse as the last
  // DisplayAdvanceFrame left it.
  if (!pacing.on) ApplyAllMouseSteps();
  if (x != nullptr) *x = display.mouseX;
  if (y != nullptr) *y = display.mouseY;
  if (buttons != nullptr) *buttons = display.mouseButtons;
}

int DisplayTakeWheel() {
  int notches = display.wheel;
  display.wheel = 0;
  return notches;
}

void DisplayScriptWheel(int notches) { display.wheel += notches; }

void DisplaySetMousePosition(int x, int y) {
  DisplayMouseMoved(x, y);
  // The window's pointer is sent to the clamped position, not to the one asked for, so the two
  // agree.
  if (display.backend == Backend::Sdl) SdlDisplayWarpMouse(display.mouseX, display.mouseY);
}

void DisplaySetMouseRange(int left, int top, int right, int bottom) {
  display.rangeLeft = left < right ? left : right;
  display.rangeRight = left < right ? right : left;
  display.rangeTop = top < bottom ? top : bottom;
  display.rangeBottom = top < bottom ? bottom : top;
  // Moving the pointer to where it already is clamps it to the new range.
  DisplayMouseMoved(display.mouseX, display.mouseY);
}

void DisplayShowSystemPointer(bool shown) {
  if (display.backend == Backend::Sdl) SdlDisplayShowPointer(shown);
}

void DisplayScriptScanCode(uint8_t code) { DisplayQueueScanCode(code); }

void DisplayScriptText(const char* utf8) { DisplayQueueText(utf8); }

void DisplayScriptMouse(int x, int y, int buttons) {
  DisplayMouseMoved(x, y);
  DisplayMouseButtons(buttons);
}

namespace {

bool QueueEntry(uint8_t code, uint8_t text) {
  int next = (display.keyTail + 1) % kKeyCapacity;
  if (next == display.keyHead) return false;  // a full queue drops the newest code
  display.keys[display.keyTail] = KeyEntry{code, text};
  display.keyTail = next;
  // Counted only after the entry is stored, so an Esc dropped by a full queue is not reported as
  // waiting.
  if (code == 0x01) ++escapesQueued;
  return true;
}

// The gap from 0xB0 to 0xDF holds the CP866 shading and box-drawing characters.
bool IsCyrillicLetter(uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }
bool IsLatinLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void DisplayQueueScanCode(uint8_t code) {
  // The 0xE0 prefix and release codes (bit 0x80 set) type nothing, so text that follows them must
  // not be joined to them.
  bool make = code != 0 && code != 0xE0 && (code & 0x80) == 0;
  // A dropped code leaves the flag alone, because the newest entry is still the earlier one.
  if (QueueEntry(code, 0)) display.lastMakeTextFree = make;
}

void DisplayQueueText(const char* utf8) {
  if (utf8 == nullptr) return;
  int length = static_cast<int>(std::strlen(utf8));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int count = Utf8BytesToCp866(utf8, length, text.data());
  for (int i = 0; i < count; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x20) continue;  // the keys that type control characters are read as keys
    if (IsCyrillicLetter(c)) display.desktopCyrillic = true;
    if (IsLatinLetter(c)) display.desktopCyrillic = false;
    int newest = (display.keyTail + kKeyCapacity - 1) % kKeyCapacity;
    // The first character joins the make code queued just before it, and further ones from the
    // same text go in as entries with code 0. DisplayQueueKey must therefore run before the text
    // of that key arrives.
    if (display.lastMakeTextFree && display.keyHead != display.keyTail) {
      display.keys[newest].text = c;
      display.lastMakeTextFree = false;
    } else {
      QueueEntry(0, c);
    }
  }
}

void DisplayQueueKey(int code, bool press, bool repeat) {
  constexpr int kRepeatLimit = 64;
  // Adding the capacity keeps the difference positive after the tail wraps: head 4090 and tail 4
  // give 10.
  int waiting = (display.keyTail - display.keyHead + kKeyCapacity) % kKeyCapacity;
  // Only repeats are dropped when the reader falls behind; first presses and releases still go in,
  // so a key does not seem stuck. The bounds also protect the index into keyHeld.
  if (code <= 0 || code >= 0x200 || (repeat && waiting >= kRepeatLimit)) return;
  display.keyHeld[code] = press;
  // Bit 0x100 marks a key with the 0xE0 prefix: code 0x148 queues E0 48 when pressed and E0 C8
  // when released.
  if (code & 0x100) DisplayQueueScanCode(0xE0);
  uint8_t make = static_cast<uint8_t>(code & 0x7F);
  DisplayQueueScanCode(press ? make : static_cast<uint8_t>(make | 0x80));
}

void DisplayMouseMoved(int x, int y) {
  display.mouseX = Clamp(x, display.rangeLeft, display.rangeRight);
  display.mouseY = Clamp(y, display.rangeTop, display.rangeBottom);
}

void DisplayMouseButtons(int buttons) { display.mouseButtons = buttons; }
void DisplayQuitNotice() { display.quitRequested = true; }

void DisplayMouseButtonEvent(int x, int y, int buttons) {
  MouseStep step{x, y, buttons, true};
  if (pacing.on) QueueMouseStep(step);
  else ApplyMouseStep(step);
}

void DisplayPointerMoved(int x, int y) {
  // With no step waiting, a move takes effect at once even under pacing; otherwise it queues
  // behind the waiting clicks, so that it cannot shift the place where they land.
  if (pacing.on && pacing.count > 0) QueueMouseStep(MouseStep{x, y, 0, false});
  else DisplayMouseMoved(x, y);
}

void DisplayFocusLost() {
  // The releases for these keys may go to another window, so they are queued here; DisplayQueueKey
  // also clears each keyHeld mark.
  for (int code = 1; code < 0x200; ++code)
    if (display.keyHeld[code]) DisplayQueueKey(code, false, false);
  int buttons = display.mouseButtons;  // as it will be once the waiting steps are applied
  // The last waiting transition decides, since a press still in the queue has not reached
  // display.mouseButtons yet.
  for (int i = 0; i < pacing.count; ++i)
    if (StepAt(i).transition) buttons = StepAt(i).buttons;
  if (buttons != 0) DisplayMouseButtonEvent(display.mouseX, display.mouseY, 0);
}

// A later request replaces one not yet written, and null cancels it.
void DisplayRequestSave(const char* path) { display.savePath = path != nullptr ? path : ""; }

void DisplaySetInputPacing(bool on) {
  // Steps must be applied before pacing goes off, or later events would take effect ahead of older
  // ones.
  if (!on) ApplyAllMouseSteps();
  pacing.on = on;
}

void DisplayDropQueuedInput() {
  if (display.backend == Backend::Sdl) SdlDisplayWait(0);  // what the window still holds
  while (pacing.count > 0) {
    MouseStep step = TakeMouseStep();
    DisplayMouseMoved(step.x, step.y);
  }
  display.keyHead = display.keyTail;
  // The Esc count has to fall with the queue it describes, since these entries never pass through
  // DisplayReadKey.
  escapesQueued = 0;
}

void DisplayAdvanceFrame() {
  if (display.backend == Backend::Sdl) SdlDisplayWait(0);
  // One button change a frame lets a quick click be seen: the press shows in one frame and its
  // release in the next, even when both arrived together.
  ApplyOneTransition();
  if (display.backend == Backend::Headless) HeadlessTakeStep();
}

bool DisplayInputWaiting() {
  return pacing.count > 0 || (display.backend == Backend::Headless && !HeadlessTimelineEmpty());
}

bool DisplayInputExhausted() {
  // Only the headless display can run out of input; with a window the answer is always false.
  return display.backend == Backend::Headless && HeadlessTimelineEmpty() && pacing.count == 0 &&
         display.keyHead == display.keyTail;
}

bool DisplaySaveWanted() { return !display.savePath.empty(); }
