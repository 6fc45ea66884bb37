// Command bridge between pages and the program.
#include "platform/gtk/internal.hpp"

namespace platform::gtk {

void bridge_attach(AppState&, WindowState&, WebKitUserContentManager*) {}

}  // namespace platform::gtk
