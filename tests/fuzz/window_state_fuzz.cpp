// The window-state file: whatever a file holds, the reader's entries written out read back the
// same and write the same text again; entries made up from the input survive writing and
// reading; and putting any entry back on a window gives a size of at least one pixel and a
// position from which the window shows on a monitor.
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/text.hpp"
#include "fuzz.hpp"
#include "core/window_state.hpp"

namespace ws = core::window_state;

namespace {

// Two monitors side by side, the second one scaled and lower.
constexpr ws::Rect monitors[] = {{0, 0, 1920, 1080}, {1920, 200, 2560, 1440}};

void check_restore(const ws::Entry& e) {
  for (const int scale : {1, 2, 3}) {
    const ws::Restore r = ws::restore(e, scale, true, monitors);
    if (r.size) FUZZ_CHECK(r.size->first >= 1 && r.size->second >= 1, "size %d x %d", r.size->first, r.size->second);
    FUZZ_CHECK(r.position.has_value(), "no position");
    // In physical pixels, the window keeps a piece on some monitor.
    const int64_t w = std::max<int64_t>(e.width, 1), h = std::max<int64_t>(e.height, 1);
    const ws::Point p = ws::keep_on_screen({e.x, e.y}, w, h, monitors);
    bool shown = false;
    for (const ws::Rect& m : monitors) {
      const int64_t ox = std::min(p.x + w, m.x + m.width) - std::max(p.x, m.x);
      const int64_t oy = std::min(p.y + h, m.y + m.height) - std::max(p.y, m.y);
      shown = shown || (ox >= std::min<int64_t>(w, ws::min_visible) && oy >= std::min<int64_t>(h, ws::min_visible));
    }
    FUZZ_CHECK(shown, "entry at %d,%d size %u x %u placed off screen at %lld,%lld", e.x, e.y, e.width, e.height,
               static_cast<long long>(p.x), static_cast<long long>(p.y));
  }
}

template <class T>
T take(std::string_view& in) {
  T v{};
  const size_t n = std::min(sizeof v, in.size());
  std::memcpy(&v, in.data(), n);
  in.remove_prefix(n);
  return v;
}

}  // namespace

// Input: the file's text; the same bytes also make up entries of their own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::bytes(data, size);

  const ws::Entries read = ws::parse(input);
  const std::string written = ws::serialize(read);
  FUZZ_CHECK(ws::parse(written) == read, "entries of %s do not read back from %s", fuzz::printable(input).c_str(),
             fuzz::printable(written).c_str());
  FUZZ_CHECK(ws::serialize(ws::parse(written)) == written, "%s written twice differs", fuzz::printable(written).c_str());
  for (const auto& [label, entry] : read) check_restore(entry);

  ws::Entries made;
  std::string_view rest = input;
  while (rest.size() >= 2 && made.size() < 8) {
    const size_t wanted = take<uint8_t>(rest) % 16;
    const size_t label_size = std::min(wanted, rest.size());
    const std::string label = core::utf8_lossy(rest.substr(0, label_size));
    rest.remove_prefix(label_size);
    ws::Entry e;
    e.width = take<uint32_t>(rest);
    e.height = take<uint32_t>(rest);
    e.x = take<int32_t>(rest);
    e.y = take<int32_t>(rest);
    e.prev_x = take<int32_t>(rest);
    e.prev_y = take<int32_t>(rest);
    const auto flags = take<uint8_t>(rest);
    e.maximized = flags & 1;
    e.visible = flags & 2;
    e.decorated = flags & 4;
    e.fullscreen = flags & 8;
    made.insert_or_assign(label, e);
    check_restore(e);
  }
  FUZZ_CHECK(ws::parse(ws::serialize(made)) == made, "made-up entries do not read back from %s",
             fuzz::printable(ws::serialize(made)).c_str());
  return 0;
}
