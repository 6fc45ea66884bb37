#pragma once
// Page zoom hot keys: Control with "-", "=" or "+", "0", and Control with the mouse wheel.

namespace core {

enum class ZoomStep { in, out, reset };

inline constexpr double zoom_step = 0.2;
inline constexpr double zoom_min = 0.2;
inline constexpr double zoom_max = 10.0;

// The level after one step from `current`, kept within [zoom_min, zoom_max]. Levels are kept
// on the 0.2 grid, so that repeated steps do not drift (0.2 * 5 is exactly 1 again).
double next_zoom(double current, ZoomStep step);

}  // namespace core
