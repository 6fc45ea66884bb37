/*
 * Pure arithmetic on lengths and positions: fit and place each apply one rule per axis, width and
 * height independently.
 */
#include "core/window_fit.hpp"

#include <algorithm>

namespace core::window_fit {
namespace {

struct Length {
  int64_t value;
  int64_t minimum;
};

Length fit_length(int64_t wanted, int64_t minimum, int64_t area, int64_t frame) {
  wanted = std::max(wanted, minimum);
  if (area <= 0 || wanted + std::max<int64_t>(frame, 0) <= area) return {wanted, minimum};
  // Wanted 820, minimum 600, area 540 and frame 40 leave room for 500, and the minimum drops to
  // 500 too, so it never exceeds the size returned.
  const int64_t room = std::max<int64_t>(area - std::max<int64_t>(frame, 0), 1);
  return {room, std::min(minimum, room)};
}

}  // namespace

Fit fit(Size wanted, Size minimum, Size area, Size frame) {
  const Length w = fit_length(wanted.width, minimum.width, area.width, frame.width);
  const Length h = fit_length(wanted.height, minimum.height, area.height, frame.height);
  return {{w.value, h.value}, {w.minimum, h.minimum}};
}

Point place(Size outer, Rect area, Point at, bool centre) {
  if (centre) return {area.x + (area.width - outer.width) / 2, area.y + (area.height - outer.height) / 2};
  const auto within = [](int64_t pos, int64_t length, int64_t start, int64_t room) {
    // The outer max lets the start edge win when the window is too long: at 50, length 1200 in a
    // room of 1000 from 0, min gives -200 and max brings it to 0.
    return std::max(start, std::min(pos, start + room - length));
  };
  return {within(at.x, outer.width, area.x, area.width), within(at.y, outer.height, area.y, area.height)};
}

}  // namespace core::window_fit
