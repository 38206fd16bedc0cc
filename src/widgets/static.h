// Static: the passive element. A label, a raised panel, a picture, an icon, an
// etched line or group frame, or with style 0 an invisible container whose
// repaint requests go to its parent. It draws by its style bits and otherwise
// takes part only in activation and in routing messages by id to its children.
// A Static has no id of its own.
#pragma once
#include <cstdint>

#include "graphics/primitives.h"
#include "widgets/widget.h"

// Style bits; several may be combined and each adds its drawing in this order.
constexpr int kStaticLabel = 1;    // filled with the colour, the text centred in black
constexpr int kStaticPanel = 2;    // raised box filled with the colour, the text centred
constexpr int kStaticPicture = 4;  // the text names a BMP picture; a fill when it is missing
constexpr int kStaticIcon = 8;     // the text names a 16-colour icon, white transparent
constexpr int kStaticEtched = 16;  // a groove (one side 2 pixels) or an etched frame
constexpr int kStaticContainer = 0;

class Static : public Widget {
 public:
  Static(Widget* parent, WidgetCallback callback, int left, int top, int right, int bottom,
         const char* text, int style, uint32_t colour);
  ~Static() override;

  void Draw() override;
  void HandleInput(int hit) override;
  int HandleMessage(int code, int targetId = 0, const void* p1 = nullptr, int p2 = 0) override;

  uint32_t colour;
  int32_t textX = 0, textY = 0;
  char* text = nullptr;           // with the label, panel and etched bits
  ImageBlock* picture = nullptr;  // with the picture and icon bits, null when unreadable

 private:
  void PlaceText();
  void DrawPicture();
  void DrawEtched();
};
