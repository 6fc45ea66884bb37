// Caret browsing: the engine's text cursor in pages, moved by the arrow keys (Shift selects), on
// the view's own settings. F7 asks first, since a cursor that appears in a page by surprise
// looks like a fault; F7 again turns it off without asking.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct CaretBrowsing {
  bool asking = false;  // the question before it is turned on is on screen
};

void caret_browsing_toggle(WindowRecord& w) {
  if (!w.view || !w.options.caret_browsing) return;
  if (!w.caret_browsing) w.caret_browsing = std::make_shared<CaretBrowsing>();
  if (w.caret_browsing->asking) return;
  WebKitSettings* settings = webkit_web_view_get_settings(w.view);
  if (webkit_settings_get_enable_caret_browsing(settings)) {
    webkit_settings_set_enable_caret_browsing(settings, FALSE);
    return;
  }
  w.caret_browsing->asking = true;
  Window(w.self).ask(*w.options.caret_browsing, [weak = w.self](Answer answer) {
    auto window = weak.lock();
    if (!window) return;
    window->caret_browsing->asking = false;
    if (answer == Answer::confirmed && window->view)
      webkit_settings_set_enable_caret_browsing(webkit_web_view_get_settings(window->view), TRUE);
  });
}

}  // namespace gtk
}  // namespace platform
