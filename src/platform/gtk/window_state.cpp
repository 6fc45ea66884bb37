// Window-state persistence.
#include "platform/gtk/internal.hpp"

namespace platform {

struct WindowStateStore {};

namespace gtk {

void window_state_load(AppState&) {}
void window_state_attach(AppState&, WindowState&) {}
void window_state_save(AppState&) {}

}  // namespace gtk
}  // namespace platform
