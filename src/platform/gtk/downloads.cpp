// Downloads started by the web views.
#include "platform/gtk/internal.hpp"

namespace platform::gtk {

void downloads_attach(AppState&, WebKitWebContext*) {}

}  // namespace platform::gtk
