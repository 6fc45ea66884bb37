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

}  // namespace core
