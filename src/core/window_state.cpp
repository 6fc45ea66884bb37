#include "core/window_state.hpp"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace core::window_state {
namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

template <class T>
std::optional<T> integer_member(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // Both signed and unsigned JSON integers compare correctly against the target's range.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(v);
  }
  const auto v = it->get<int64_t>();
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      v > static_cast<int64_t>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(v);
}

std::optional<bool> bool_member(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<Entry> read_entry(const json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto width = integer_member<uint32_t>(value, "width");
  const auto height = integer_member<uint32_t>(value, "height");
  const auto x = integer_member<int32_t>(value, "x");
  const auto y = integer_member<int32_t>(value, "y");
  const auto prev_x = integer_member<int32_t>(value, "prev_x");
  const auto prev_y = integer_member<int32_t>(value, "prev_y");
  const auto maximized = bool_member(value, "maximized");
  const auto visible = bool_member(value, "visible");
  const auto decorated = bool_member(value, "decorated");
  const auto fullscreen = bool_member(value, "fullscreen");
  if (!width || !height || !x || !y || !prev_x || !prev_y || !maximized || !visible || !decorated || !fullscreen)
    return std::nullopt;
  return Entry{*width, *height, *x, *y, *prev_x, *prev_y, *maximized, *visible, *decorated, *fullscreen};
}

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
uint32_t clamp_u32(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<uint32_t>::max()));
}

// Distance between two intervals [a, a+al) and [b, b+bl); 0 when they overlap.
int64_t gap(int64_t a, int64_t al, int64_t b, int64_t bl) {
  if (a + al <= b) return b - (a + al);
  if (b + bl <= a) return a - (b + bl);
  return 0;
}
int64_t overlap(int64_t a, int64_t al, int64_t b, int64_t bl) {
  return std::max<int64_t>(0, std::min(a + al, b + bl) - std::max(a, b));
}

// Position along one axis that puts [p, p+len) inside [m, m+mlen), or at m when it cannot fit.
int64_t inside(int64_t p, int64_t len, int64_t m, int64_t mlen) {
  if (len >= mlen) return m;
  return std::clamp(p, m, m + mlen - len);
}

int to_logical(int64_t physical, int scale) {
  // Round to the nearest logical pixel; GTK's lengths and positions are ints.
  const int64_t s = std::max(scale, 1);
  const int64_t q = physical >= 0 ? (physical + s / 2) / s : -((-physical + s / 2) / s);
  return static_cast<int>(std::clamp<int64_t>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Entries parse(std::string_view text) {
  // Only the top object, its entries and their members matter: anything nested deeper is
  // dropped while parsing, so a hostile file cannot make a deep tree in memory.
  const json::parser_callback_t shallow = [](int depth, json::parse_event_t, json&) { return depth <= 2; };
  const json root = json::parse(text.begin(), text.end(), shallow, /*allow_exceptions=*/false);
  Entries entries;
  if (!root.is_object()) return entries;
  for (const auto& [label, value] : root.items()) {
    if (auto entry = read_entry(value)) entries.insert_or_assign(label, *entry);
  }
  return entries;
}

std::string serialize(const Entries& entries) {
  ordered_json root = ordered_json::object();
  for (const auto& [label, e] : entries) {
    ordered_json o = ordered_json::object();
    o["width"] = e.width;
    o["height"] = e.height;
    o["x"] = e.x;
    o["y"] = e.y;
    o["prev_x"] = e.prev_x;
    o["prev_y"] = e.prev_y;
    o["maximized"] = e.maximized;
    o["visible"] = e.visible;
    o["decorated"] = e.decorated;
    o["fullscreen"] = e.fullscreen;
    root[label] = std::move(o);
  }
  // Labels are the program's own text; a label that is not UTF-8 is written with U+FFFD rather
  // than failing the whole file.
  return root.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

Entry record(Entry entry, const Facts& now, bool placed) {
  entry.maximized = now.maximized;
  entry.fullscreen = now.fullscreen;
  entry.decorated = now.decorated;
  entry.visible = now.visible;

  // Full screen, like maximized, is a geometry the window manager imposes: it must not replace
  // the one to return to.
  const bool imposed = now.maximized || now.fullscreen;
  const bool normal = !imposed && !now.minimized;
  if (normal && now.width > 0 && now.height > 0) {
    entry.width = clamp_u32(now.width);
    entry.height = clamp_u32(now.height);
  }

  if (!now.position) return entry;
  const int32_t x = clamp32(now.position->x);
  const int32_t y = clamp32(now.position->y);
  if (!placed) {
    entry.x = entry.prev_x = x;
    entry.y = entry.prev_y = y;
    return entry;
  }
  if (now.minimized || (x == entry.x && y == entry.y)) return entry;
  entry.prev_x = entry.x;
  entry.prev_y = entry.y;
  if (!imposed) {
    entry.x = x;
    entry.y = y;
  }
  return entry;
}

Point keep_on_screen(Point position, int64_t width, int64_t height, std::span<const Rect> monitors) {
  width = std::max<int64_t>(width, 1);
  height = std::max<int64_t>(height, 1);
  const int64_t need_w = std::min(width, min_visible);
  const int64_t need_h = std::min(height, min_visible);

  __extension__ using Distance = unsigned __int128;
  const Rect* nearest = nullptr;
  Distance nearest_distance = 0;
  for (const Rect& m : monitors) {
    if (m.width <= 0 || m.height <= 0) continue;
    if (overlap(position.x, width, m.x, m.width) >= need_w && overlap(position.y, height, m.y, m.height) >= need_h)
      return position;
    // A hostile file can put a window about 2^31 pixels away on both axes: the squared distance
    // then exceeds int64, so it is summed in 128 bits (gaps are non-negative and below 2^63).
    const auto dx = static_cast<Distance>(gap(position.x, width, m.x, m.width));
    const auto dy = static_cast<Distance>(gap(position.y, height, m.y, m.height));
    const Distance distance = dx * dx + dy * dy;
    if (!nearest || distance < nearest_distance) {
      nearest = &m;
      nearest_distance = distance;
    }
  }
  if (!nearest) return position;
  return Point{inside(position.x, width, nearest->x, nearest->width),
               inside(position.y, height, nearest->y, nearest->height)};
}

Restore restore(const Entry& entry, int scale, bool can_position, std::span<const Rect> monitors) {
  Restore r;
  r.maximized = entry.maximized;
  r.fullscreen = entry.fullscreen;
  r.decorated = entry.decorated;
  if (entry.width > 0 && entry.height > 0)
    r.size = std::pair{std::max(1, to_logical(entry.width, scale)), std::max(1, to_logical(entry.height, scale))};
  if (can_position) {
    const Point p = keep_on_screen(Point{entry.x, entry.y}, entry.width, entry.height, monitors);
    r.position = std::pair{to_logical(p.x, scale), to_logical(p.y, scale)};
  }
  return r;
}

}  // namespace core::window_state
