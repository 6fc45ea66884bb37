#include "core/zoom.hpp"

#include <algorithm>
#include <cmath>

namespace core {

double next_zoom(double current, ZoomStep step) {
  double next = 1.0;
  switch (step) {
    case ZoomStep::reset: return 1.0;
    case ZoomStep::in: next = current + zoom_step; break;
    case ZoomStep::out: next = current - zoom_step; break;
  }
  // Round to a hundredth: removes the binary error of repeated 0.2 steps.
  next = std::round(next * 100.0) / 100.0;
  return std::clamp(next, zoom_min, zoom_max);
}

SmoothZoom smooth_zoom(double pending, double delta) {
  if (!std::isfinite(pending) || !std::isfinite(delta)) return {};
  if ((pending < 0 && delta > 0) || (pending > 0 && delta < 0)) pending = 0;
  const double sum = pending + delta;
  // A hair of tolerance: ten deltas of 0.1 make a notch, though they add up to 0.9999999.
  constexpr double tolerance = 1e-6;
  const double whole = std::trunc(sum + (sum < 0 ? -tolerance : tolerance));
  const double left = std::abs(sum - whole) < tolerance ? 0.0 : sum - whole;
  // A single huge delta is still a bounded number of steps: the zoom range has 50 of them.
  const double steps = std::clamp(whole, -64.0, 64.0);
  return {left, static_cast<int>(steps)};
}

}  // namespace core
