// Loading: from half a second after a load of the window's top frame starts until it has
// finished, a thin progress bar along the top of the view (the engine's estimated progress) and
// the busy pointer over the page; Esc stops the load. A load that is over sooner shows nothing,
// so that quick pages do not flicker. The engine's load-changed signal is the top frame's alone:
// frames never show it.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct LoadProgress {
  WindowRecord* window = nullptr;
  GtkWidget* bar = nullptr;  // owned by the overlay
  guint timer = 0;
  bool shown = false;
  Ref<GdkCursor> busy;         // made when first shown
  Ref<GdkCursor> page_cursor;  // the page's pointer, to come back when the load is over
  gulong cursor_handler = 0;   // on the view's window, while shown
};

namespace {

constexpr guint delay_ms = 500;

LoadProgress* progress_of(gpointer data) { return static_cast<LoadProgress*>(data); }

GdkWindow* view_window(const LoadProgress& p) {
  return p.window->view ? gtk_widget_get_window(GTK_WIDGET(p.window->view)) : nullptr;
}

// The engine sets the page's pointer on the view's window whenever the page under the pointer
// asks for another one (as it moves over a link, text or a button); while the load is slow,
// the busy pointer takes that place again at once, and the page's last one comes back after.
void on_cursor_changed(GObject* object, GParamSpec*, gpointer data) {
  LoadProgress& p = *progress_of(data);
  GdkWindow* gdk = GDK_WINDOW(object);
  GdkCursor* now = gdk_window_get_cursor(gdk);
  if (!p.shown || now == p.busy.get()) return;
  p.page_cursor = Ref<GdkCursor>::retain(now);
  gdk_window_set_cursor(gdk, p.busy.get());
}

void set_busy_pointer(LoadProgress& p, bool busy) {
  GdkWindow* gdk = view_window(p);
  if (!gdk) return;
  if (!busy) {
    if (p.cursor_handler) g_signal_handler_disconnect(gdk, p.cursor_handler);
    p.cursor_handler = 0;
    gdk_window_set_cursor(gdk, p.page_cursor.get());
    p.page_cursor = {};
    return;
  }
  if (!p.busy) {
    GdkDisplay* display = gdk_window_get_display(gdk);
    p.busy = Ref<GdkCursor>::adopt(gdk_cursor_new_from_name(display, "progress"));
    if (!p.busy) p.busy = Ref<GdkCursor>::adopt(gdk_cursor_new_for_display(display, GDK_WATCH));
  }
  p.page_cursor = Ref<GdkCursor>::retain(gdk_window_get_cursor(gdk));
  gdk_window_set_cursor(gdk, p.busy.get());
  p.cursor_handler = g_signal_connect(gdk, "notify::cursor", G_CALLBACK(on_cursor_changed), &p);
}

void stop_timer(LoadProgress& p) {
  if (p.timer) g_source_remove(p.timer);
  p.timer = 0;
}

void hide(LoadProgress& p) {
  stop_timer(p);
  if (!p.shown) return;
  p.shown = false;
  gtk_widget_hide(p.bar);
  set_busy_pointer(p, false);
}

void update(LoadProgress& p) {
  if (p.shown && p.window->view)
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(p.bar), webkit_web_view_get_estimated_load_progress(p.window->view));
}

gboolean on_delay_over(gpointer data) {
  LoadProgress& p = *progress_of(data);
  p.timer = 0;
  p.shown = true;
  update(p);
  gtk_widget_show(p.bar);
  set_busy_pointer(p, true);
  return G_SOURCE_REMOVE;
}

// The program's own pages come from this process at once.
bool own_page(const WindowRecord& w, WebKitWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(view);
  auto app = w.app.lock();
  if (!uri || !app || app->config.assets.scheme.empty()) return false;
  return g_str_has_prefix(uri, (app->config.assets.scheme + ":").c_str());
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  LoadProgress& p = *progress_of(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      hide(p);
      if (!own_page(*p.window, view)) p.timer = g_timeout_add(delay_ms, on_delay_over, &p);
      break;
    case WEBKIT_LOAD_REDIRECTED:
      // Redirected to one of the program's own pages: nothing more to wait for.
      if (own_page(*p.window, view)) hide(p);
      break;
    case WEBKIT_LOAD_COMMITTED:
      break;
    case WEBKIT_LOAD_FINISHED:  // failed loads finish too
      hide(p);
      break;
  }
}

void on_progress(WebKitWebView*, GParamSpec*, gpointer data) { update(*progress_of(data)); }

// Connected to the view, so that it comes before the page gets the key, and only while the
// page has the keyboard (Esc in the find bar closes the bar).
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  LoadProgress& p = *progress_of(data);
  if (!p.shown || event->keyval != GDK_KEY_Escape) return FALSE;
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != 0) return FALSE;
  webkit_web_view_stop_loading(p.window->view);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  LoadProgress& p = *progress_of(data);
  stop_timer(p);
  if (GdkWindow* gdk = view_window(p); gdk && p.cursor_handler) g_signal_handler_disconnect(gdk, p.cursor_handler);
  p.cursor_handler = 0;
}

}  // namespace

void load_progress_attach(WindowRecord& w) {
  if (!w.options.load_progress) return;
  auto p = std::make_shared<LoadProgress>();
  p->window = &w;
  p->bar = gtk_progress_bar_new();
  // The toolkit theme's thin bar over content, as browsers show it.
  gtk_style_context_add_class(gtk_widget_get_style_context(p->bar), "osd");
  gtk_widget_set_valign(p->bar, GTK_ALIGN_START);
  gtk_widget_set_halign(p->bar, GTK_ALIGN_FILL);
  add_over_page(w, p->bar);

  LoadProgress* raw = p.get();
  w.load_progress = std::move(p);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), raw);
  g_signal_connect(w.view, "notify::estimated-load-progress", G_CALLBACK(on_progress), raw);
  g_signal_connect(w.view, "key-press-event", G_CALLBACK(on_key_press), raw);
  g_signal_connect(w.window, "destroy", G_CALLBACK(on_destroy), raw);
}

}  // namespace gtk
}  // namespace platform
