#include "app/recovery.hpp"

#include <memory>

namespace app {
namespace {

// A page of the program's own, served under its asset origin.
bool of_origin(const std::string& origin, const std::string& address) {
  return address.size() > origin.size() && address.compare(0, origin.size(), origin) == 0 && address[origin.size()] == '/';
}

}  // namespace

platform::ProcessGoneHook reload_or_notice(std::string asset_origin, core::Clock now) {
  auto ends = std::make_shared<core::ProcessEnds>();
  return [ends, origin = std::move(asset_origin), now = std::move(now)](
             platform::App&, platform::Window& window, const std::string& address) {
    if (ends->record(now()) == core::Reaction::reload) {
      // The program's own pages (the start page waiting for its probe) come back in their own
      // history entry, so that Back never finds them. A service page is loaded by its address
      // instead: reloaded, a page that a form's post led to would be posted again.
      if (of_origin(origin, address))
        window.reload();
      else
        window.load(address);
      return;
    }
    window.load(core::notice_address(origin, core::NoticeReason::process_gone, address));
  };
}

platform::LoadFailedHook notice_on_load_failure(std::string asset_origin) {
  return [origin = std::move(asset_origin)](platform::App&, platform::Window& window, const std::string& address,
                                             platform::LoadFailure failure) {
    const core::NoticeReason reason =
        failure == platform::LoadFailure::tls ? core::NoticeReason::security : core::NoticeReason::connection;
    // A failed load leaves the page before it shown. When that is one of the program's own (the
    // start page handing over, or the notice trying again), the notice takes over its history
    // entry; after a service page it comes next, as the page that failed would have.
    const std::string notice = core::notice_address(origin, reason, address);
    if (of_origin(origin, window.address()))
      window.replace(notice);
    else
      window.load(notice);
  };
}

void close_window(platform::App&, platform::Window& window, const std::string&) { window.close(); }

}  // namespace app
