// Fitting windows into their monitor's work area. Before a window is first shown its first or
// restored size is fitted as it stands (nobody knows the decorations yet); once it is mapped,
// its frame is known and the window is fitted again with the frame counted, and put back
// inside the area where the windowing system lets a program place its windows (X11).
#include "platform/gtk/internal.hpp"
#include "core/window_fit.hpp"

#include <algorithm>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform {
namespace gtk {
namespace {

namespace fit = core::window_fit;

bool can_move(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
  (void)widget;
  return false;
#endif
}

// The monitor that shows the window; before it is shown, where it is going to be (X11: the
// window's requested place, a remembered one or the centre), else the primary monitor, else the
// first (Wayland names neither a place nor a primary monitor).
GdkMonitor* monitor_of(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk && gtk_widget_get_mapped(widget)) {
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk)) return monitor;
  } else if (can_move(widget)) {
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    gtk_window_get_default_size(GTK_WINDOW(widget), &width, &height);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x + std::max(width, 0) / 2,
                                                               y + std::max(height, 0) / 2))
      return monitor;
  }
  if (GdkMonitor* monitor = gdk_display_get_primary_monitor(display)) return monitor;
  return gdk_display_get_monitor(display, 0);
}

// The work area (without panels and docks where the system tells them) in logical pixels;
// an empty rectangle when no monitor is known.
fit::Rect work_area(GtkWidget* widget) {
  GdkMonitor* monitor = monitor_of(widget);
  if (!monitor) return {};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

// The least inner size is the web view's size request (0: none).
fit::Size minimum_of(const WindowRecord& w) {
  int width = -1, height = -1;
  gtk_widget_get_size_request(GTK_WIDGET(w.view), &width, &height);
  return {std::max(width, 0), std::max(height, 0)};
}

void set_minimum(const WindowRecord& w, fit::Size minimum) {
  gtk_widget_set_size_request(GTK_WIDGET(w.view), minimum.width > 0 ? static_cast<int>(minimum.width) : -1,
                              minimum.height > 0 ? static_cast<int>(minimum.height) : -1);
}

gboolean on_first_map(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* w = static_cast<WindowRecord*>(data);
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_first_map), data);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk || !w->window || !w->view) return FALSE;
  // A maximized or full-screen window fills the screen already; its normal size was fitted
  // before it was shown.
  if (gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return FALSE;

  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  int width = 0, height = 0;
  gtk_window_get_size(w->window, &width, &height);
  const fit::Size extra{frame.width - width, frame.height - height};
  const fit::Rect area = work_area(widget);
  const fit::Fit f = fit::fit({width, height}, minimum_of(*w), {area.width, area.height}, extra);
  if (f.size == fit::Size{width, height}) return FALSE;

  set_minimum(*w, f.minimum);
  gtk_window_resize(w->window, static_cast<int>(f.size.width), static_cast<int>(f.size.height));
  if (can_move(widget)) {
    // A window that was centred stays centred; one at a remembered place moves only as far as
    // it must. (The frame's origin is what gtk_window_move places.)
    GtkWindowPosition position = GTK_WIN_POS_NONE;
    g_object_get(w->window, "window-position", &position, nullptr);
    const fit::Point at = fit::place({f.size.width + extra.width, f.size.height + extra.height}, area,
                                     {frame.x, frame.y}, position == GTK_WIN_POS_CENTER);
    gtk_window_move(w->window, static_cast<int>(at.x), static_cast<int>(at.y));
  }
  return FALSE;
}

}  // namespace

void fit_to_screen(WindowRecord& w) {
  if (!w.window || !w.view) return;
  GtkWidget* widget = GTK_WIDGET(w.window);
  int width = -1, height = -1;
  gtk_window_get_default_size(w.window, &width, &height);
  const fit::Rect area = work_area(widget);
  if (width > 0 && height > 0) {
    const fit::Fit f = fit::fit({width, height}, minimum_of(w), {area.width, area.height}, {0, 0});
    set_minimum(w, f.minimum);
    gtk_window_set_default_size(w.window, static_cast<int>(f.size.width), static_cast<int>(f.size.height));
  }
  g_signal_connect(w.window, "map-event", G_CALLBACK(on_first_map), &w);
}

}  // namespace gtk
}  // namespace platform
