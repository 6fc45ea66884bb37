#pragma once
// The default window icons, generated at build time from the drawn application icons.

namespace core {

struct Icon {
  int width = 0;
  int height = 0;
  const unsigned char* rgba = nullptr;  // width * height * 4 bytes, rows top to bottom, not premultiplied
};

// The 32x32 default window icon and its 64x64 form (for scale 2 and window managers that show
// larger icons).
extern const Icon default_window_icon;
extern const Icon default_window_icon_2x;

}  // namespace core
