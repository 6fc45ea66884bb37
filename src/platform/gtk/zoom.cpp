// Zoom: Control with the wheel or a touchpad, and the window's zoom actions (the keys), in steps
// of the engine's zoom level.
#include <cstdlib>

#include "core/zoom.hpp"
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct Zoom {
  WindowRecord* window = nullptr;
  double pending = 0.0;  // smooth Control+scroll deltas short of a whole notch
};

namespace {

Zoom& zoom_of(gpointer data) { return *static_cast<Zoom*>(data); }

void zoom(const Zoom& z, core::ZoomStep step) {
  WebKitWebView* view = z.window->view;
  webkit_web_view_set_zoom_level(view, core::next_zoom(webkit_web_view_get_zoom_level(view), step));
}

// Smooth deltas (touchpads send dozens per gesture; XI2 and Wayland wheels send 1.0 per click)
// add up to whole notches; the end of a gesture drops what is left.
void zoom_smoothly(Zoom& z, GdkEventScroll* event) {
  if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event))) {
    z.pending = 0.0;
    return;
  }
  const core::SmoothZoom s = core::smooth_zoom(z.pending, event->delta_y);
  z.pending = s.pending;
  for (int i = 0; i < std::abs(s.steps); ++i) zoom(z, s.steps < 0 ? core::ZoomStep::in : core::ZoomStep::out);
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  Zoom& z = zoom_of(data);
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_DOWN:
      // A discrete wheel click: one step.
      z.pending = 0.0;
      zoom(z, event->direction == GDK_SCROLL_UP ? core::ZoomStep::in : core::ZoomStep::out);
      return TRUE;
    case GDK_SCROLL_SMOOTH:
      zoom_smoothly(z, event);
      return TRUE;
    case GDK_SCROLL_LEFT:
    case GDK_SCROLL_RIGHT:
      return FALSE;  // sideways scrolling does not zoom
  }
  return FALSE;
}

void action_zoom_in(GSimpleAction*, GVariant*, gpointer data) { zoom(zoom_of(data), core::ZoomStep::in); }
void action_zoom_out(GSimpleAction*, GVariant*, gpointer data) { zoom(zoom_of(data), core::ZoomStep::out); }
void action_zoom_reset(GSimpleAction*, GVariant*, gpointer data) { zoom(zoom_of(data), core::ZoomStep::reset); }

}  // namespace

void zoom_attach(WindowRecord& w) {
  if (!w.options.zoom_hotkeys) return;
  auto z = std::make_shared<Zoom>();
  z->window = &w;
  Zoom* raw = z.get();
  w.zoom = std::move(z);
  static const GActionEntry zoom_actions[] = {
      {"zoom-in", action_zoom_in, nullptr, nullptr, nullptr, {}},
      {"zoom-out", action_zoom_out, nullptr, nullptr, nullptr, {}},
      {"zoom-reset", action_zoom_reset, nullptr, nullptr, nullptr, {}},
  };
  g_signal_connect(w.view, "scroll-event", G_CALLBACK(on_scroll), raw);
  g_action_map_add_action_entries(G_ACTION_MAP(w.window), zoom_actions, G_N_ELEMENTS(zoom_actions), raw);
}

}  // namespace gtk
}  // namespace platform
