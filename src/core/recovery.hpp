#pragma once
// What a window does when its page can no longer be shown: the engine's process behind it ended
// (a crash, the out-of-memory killer, a memory limit) or a load of a page failed. Pure rules:
// the clock comes in as a parameter.
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace core {

using Instant = std::chrono::steady_clock::time_point;

// A page whose process ends is loaded again at once; a page that ends it again and again (one
// that makes the engine crash on purpose) must not keep the window in a loop of reloads, so
// from the third end within a minute on, the window shows a notice instead.
inline constexpr std::size_t ends_before_notice = 3;
inline constexpr std::chrono::seconds ends_window{60};

enum class Reaction { reload, notice };

// The ends of one window's process, most recent last.
class ProcessEnds {
 public:
  // Notes an end at `now` (never earlier than the one before) and says what to do.
  Reaction record(Instant now);

 private:
  std::deque<Instant> recent_;
};

// Why the notice page shows.
enum class NoticeReason {
  process_gone,  // the page stopped responding: "A página parou de responder." / "Recarregar"
  connection,    // the page could not be loaded: no connection, name, refused, cut off
  security,      // the page's secure connection could not be checked
};

// The address of the notice page on the asset origin: its reason and the address that its
// button loads again (percent-encoded, so any address survives as it is).
std::string notice_address(std::string_view asset_origin, NoticeReason reason, std::string_view address);

}  // namespace core
