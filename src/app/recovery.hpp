#pragma once
// What the windows do when a page cannot be shown: its engine process ended, or its load failed.
#include <functional>
#include <string>

#include "core/clock.hpp"
#include "core/recovery.hpp"
#include "platform/window.hpp"

namespace app {

// Main window: the page whose process ended is loaded again at once (the start page too, which
// then probes again); from the third end within a minute the window shows the notice "A página
// parou de responder." with "Recarregar", a page of the asset origin, instead. Each hook made
// here counts for itself.
platform::ProcessGoneHook reload_or_notice(std::string asset_origin, core::Clock now = std::chrono::steady_clock::now);

// Main window: a page of the service that failed to load gives way to the notice of the asset
// origin, whose "Tentar de novo" (or the network coming back) loads the address again.
platform::LoadFailedHook notice_on_load_failure(std::string asset_origin);

// Print windows: one whose process ended closes; the main window goes on as it was.
void close_window(platform::App& app, platform::Window& window, const std::string& address);

}  // namespace app
