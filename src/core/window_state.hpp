#pragma once
// Remembered window state: the file that keeps, for each window label, the size, position and
// state that the window had, and the rules that decide what is recorded and how a saved state is
// put back on a new window.
//
// All lengths and positions here are physical pixels (logical pixels times the window's scale
// factor). The GTK backend (platform/gtk/window_state.cpp) turns windows into Facts and a
// Restore into toolkit calls; everything in between is here.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core::window_state {

struct Entry {
  uint32_t width = 0;   // inner size
  uint32_t height = 0;
  int32_t x = 0;        // outer frame
  int32_t y = 0;
  int32_t prev_x = 0;   // x and y as they were before the last move
  int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Keyed by window label. The file lists the labels in this order.
using Entries = std::map<std::string, Entry, std::less<>>;

// The entries of a file's text. Text that is not a JSON object counts as no saved state at all;
// inside the object, an entry that is not an object with all ten members of the right type and
// range is left out (the others are kept). Members beyond the ten are ignored.
Entries parse(std::string_view text);

// The file's text: one JSON object, line breaks and an indentation of two spaces, the members
// of each entry in the order of Entry. No line break after the closing brace.
std::string serialize(const Entries& entries);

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

// What a window shows at one moment.
struct Facts {
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool visible = true;
  int64_t width = 0;  // inner size
  int64_t height = 0;
  std::optional<Point> position;  // outer frame; none where the windowing system does not tell
};

// The entry after taking the window's current state:
//  - maximized, fullscreen, decorated and visible as the window shows them;
//  - the size only when the window is neither maximized, full screen nor minimized and both
//    lengths are above zero (so the last normal size survives such a spell);
//  - when the position differs from the recorded one and the window is not minimized, the
//    recorded position goes to prev_x/prev_y, and the new one is recorded unless the window is
//    maximized or full screen;
//  - with no position known, x, y, prev_x and prev_y stay as they were.
// `placed` is false while the entry holds no real position yet (a window with no saved state,
// before its first placement): its first known position is then taken as where it always was,
// for x, y, prev_x and prev_y alike, instead of counting as a move. Values beyond the file's
// 32-bit ranges are clamped.
Entry record(Entry entry, const Facts& now, bool placed = true);

// Where a window of the given outer size whose saved position is `position` should go so that
// the user can see and reach it. A window counts as on screen when some monitor shows a piece of
// it at least `min_visible` pixels wide and high (all of it, when it is smaller than that); the
// position is then kept. Otherwise it is moved to the nearest monitor, as far inside it as the
// window's size allows. With no monitor known the position is kept.
inline constexpr int64_t min_visible = 64;
Point keep_on_screen(Point position, int64_t width, int64_t height, std::span<const Rect> monitors);

// What to do with a new window that has a saved entry, in logical pixels.
struct Restore {
  std::optional<std::pair<int, int>> size;      // none: the size that the window's creator asks for
  std::optional<std::pair<int, int>> position;  // none: the placement that the creator asks for
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
  // A saved `visible` false is not applied: a window that never appears would look like a
  // program that hangs, and nothing in the program could show it again.
  bool show = true;
};

// `scale` is the window's scale factor (physical pixels per logical pixel, at least 1);
// `can_position` is false where the windowing system does not let a program place its windows;
// `monitors` are the connected monitors in physical pixels.
Restore restore(const Entry& entry, int scale, bool can_position, std::span<const Rect> monitors);

}  // namespace core::window_state
