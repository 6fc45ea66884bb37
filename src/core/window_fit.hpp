#pragma once
// Fitting a window into its monitor: a first size or a remembered one that the monitor's work
// area cannot hold (a 1280 x 820 window at scale 2 on a 1920 x 1080 screen is 2560 x 1640 device
// pixels) would run past the screen's edge, out of the user's reach.
#include <cstdint>

namespace core::window_fit {

struct Size {
  int64_t width = 0;
  int64_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Fit {
  Size size;     // inner size
  Size minimum;  // least inner size
  friend bool operator==(const Fit&, const Fit&) = default;
};

// `wanted` and `minimum` are the window's inner size and least inner size (0: no minimum),
// `area` the work area of its monitor, `frame` what the decorations add to the inner size; all
// in logical pixels. A wanted length below the minimum counts as the minimum, the size that the
// window will have. Each length is taken on its own: where the wanted length and the frame
// together exceed the area, the length becomes what the area leaves (at least 1), and the
// minimum comes down to it only where the minimum is larger; otherwise both stay as they are.
// An area length that is not known (0 or less) changes nothing.
Fit fit(Size wanted, Size minimum, Size area, Size frame);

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

// Where the top-left corner of a window of outer size `outer`, now at `at`, goes once it has
// been fitted: the centre of the area when `centre`; otherwise it moves only as far as it must
// to lie within the area (a window larger than the area keeps its top-left corner inside).
Point place(Size outer, Rect area, Point at, bool centre);

}  // namespace core::window_fit
