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

// Control with smooth scrolling (a touchpad, or a wheel that reports smooth deltas): the deltas
// add up, and one zoom step is taken per whole notch, a delta of 1.0, which is what one wheel
// click is worth. `pending` is what is left over from earlier deltas of the same gesture;
// turning back drops what was left over in the other direction.
struct SmoothZoom {
  double pending = 0.0;  // carried to the next delta of the gesture
  int steps = 0;         // whole notches to take now: above zero zooms out (scrolling down),
                         // below zero zooms in
  friend bool operator==(const SmoothZoom&, const SmoothZoom&) = default;
};
SmoothZoom smooth_zoom(double pending, double delta);

}  // namespace core
