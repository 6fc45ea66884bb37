#pragma once
// The dialogs of the windows' pages: alert, confirm and prompt, and the question before a page
// that asked for it is left.
#include <chrono>
#include <functional>
#include <string>

#include "core/clock.hpp"
#include "core/page_dialogs.hpp"
#include "platform/window.hpp"

namespace app {

// Every window gets its own hook: one page's dialogs at a time, headed by the page's host (the
// product's name for pages without one), with Portuguese buttons; from the second dialog of a
// page within a short time on, the dialog offers to stop the page's dialogs, which are then
// answered at once (an alert shows nothing, confirm gives false, prompt null) until the window
// shows another page. The leave question is always asked.
platform::PageDialogHook page_dialog_hook(std::string product, core::Clock now = std::chrono::steady_clock::now);

}  // namespace app
