#pragma once
// The default window icon, generated from icons/32x32.png at build time.

namespace core {

struct Icon {
  int width = 0;
  int height = 0;
  const unsigned char* rgba = nullptr;  // width * height * 4 bytes, rows top to bottom, not premultiplied
};

// The 32x32 default window icon.
extern const Icon default_window_icon;

}  // namespace core
