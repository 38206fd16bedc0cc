// The About box: a fixed window on the desktop area, its grooves and texts
// painted at its EvPaint in client coordinates.
#include "editor/about_box.h"

#include <string>

#include "config/config.h"
#include "core/console/banner.h"
#include "editor/dialog_placement.h"
#include "editor/editor_screen.h"
#include "graphics/font.h"
#include "platform/files.h"
#include "widgets/button.h"
#include "widgets/frame_drawing.h"
#include "widgets/static.h"
#include "widgets/window.h"

namespace {

constexpr int kOkId = 1;
constexpr const char* kIconName = "kestran2.ico";
constexpr const char* kAuthorLine = "Written by the KESTRAN developers";
constexpr const char* kSecondRights = "Share it freely";

// The icon in the current directory, else beside the configured font (where an
// installed program keeps its data); missing, the icon's place is filled.
bool Readable(const char* path) {
  int handle = FileOpen(path);
  if (handle == -1) return false;
  FileClose(handle);
  return true;
}

std::string IconPath() {
  if (Readable(kIconName)) return kIconName;
  std::string font = Config.fontFile != nullptr ? Config.fontFile : "";
  size_t slash = font.rfind('/');
  if (slash == std::string::npos) return kIconName;
  std::string beside = font.substr(0, slash + 1) + kIconName;
  return Readable(beside.c_str()) ? beside : kIconName;
}

void Text(int x, int y, const char* text) { DrawText(x, y, text, 0, 0, 1, 1); }

void PaintAbout() {
  DrawGrooveV(72, 5, 51);
  DrawGrooveH(6, 60, 281);
  DrawGrooveH(6, 130, 281);
  Text(80, 0, kBannerTitle);
  Text(80, 20, kBannerTagline);
  Text(80, 40, kBannerRights);
  Text(6, 70, kAuthorLine);
  Text(6, 90, "Compiled on ");
  Text(102, 90, BuildDate());
  Text(190, 90, " at ");
  Text(222, 90, BuildTime());
  Text(134, 110, kSecondRights);
}

Window* aboutBox = nullptr;  // while open

int AboutEvent(Widget* window, int event) {
  if (event == EvClosing) aboutBox = nullptr;
  if (event == EvCreated) {
    new Button(window, nullptr, 128, 140, 164, 155, "OK", kButtonNotify, kOkId, FaceGrey());
    new Static(window, nullptr, 24, 15, 55, 46, IconPath().c_str(), kStaticIcon, FaceGrey());
  } else if (event == EvPaint) {
    PaintAbout();
  } else if (event == EvNotify + kOkId) {
    PostMessage(window, MsgClose);
  }
  return 0;
}

}  // namespace

// One About box at a time: asked for again, the open one comes to the front.
void OpenAboutBox() {
  if (desktopArea == nullptr) return;
  if (aboutBox != nullptr) {
    BringDialogForward(aboutBox);
    return;
  }
  DialogRect place = PlaceNewDialog(desktopArea, {250, 200, 550, 390});
  aboutBox = new Window(desktopArea, AboutEvent, place.left, place.top, place.right, place.bottom, "About",
                        kStyleFixedSize, static_cast<int32_t>(FaceGrey()));
}
