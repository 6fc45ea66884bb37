#pragma once
// Points and rectangles on the screen, in 64 bits: sums of the toolkit's 32-bit values never
// overflow.
#include <cstdint>

namespace core {

struct Point {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

}  // namespace core
