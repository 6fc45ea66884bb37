// Where a link leads: while the pointer is over a link (the engine's mouse-target-changed), or
// the keyboard's focus is on one (a script of our own world tells), the window's hook's text for
// its address shows at the bottom left of the view, over the page, elided in the middle when it
// is long. When the pointer comes near it, it moves to the bottom right. It goes when the pointer
// leaves the link or the view, and when another page commits.
#include <algorithm>

#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform {
namespace gtk {

struct LinkPreview {
  WindowRecord* window = nullptr;
  GtkWidget* box = nullptr;    // owned by the overlay
  GtkWidget* label = nullptr;  // owned by the box
  std::string hovered;         // the link under the pointer, or empty
  std::string focused;         // the link in the keyboard's focus, or empty
  bool on_right = false;
};

namespace {

constexpr const char* world_name = "links";
constexpr const char* handler_name = "focusedlink";
// Of the view's width, at most this much: the page stays readable beside it.
constexpr double max_width_share = 0.6;
constexpr int pointer_margin = 16;

LinkPreview* preview_of(gpointer data) { return static_cast<LinkPreview*>(data); }

void set_side(LinkPreview& p, bool right) {
  if (p.on_right == right) return;
  p.on_right = right;
  GtkStyleContext* style = gtk_widget_get_style_context(p.box);
  gtk_style_context_remove_class(style, right ? GTK_STYLE_CLASS_LEFT : GTK_STYLE_CLASS_RIGHT);
  gtk_style_context_add_class(style, right ? GTK_STYLE_CLASS_RIGHT : GTK_STYLE_CLASS_LEFT);
  gtk_widget_queue_resize(p.box);
}

// Shows the text for the hovered link, else for the focused one; nothing when the hook has none.
void refresh(LinkPreview& p) {
  const std::string& url = !p.hovered.empty() ? p.hovered : p.focused;
  const std::string text = url.empty() ? std::string() : p.window->options.link_preview(url);
  if (text.empty()) {
    gtk_widget_hide(p.box);
    return;
  }
  gtk_label_set_text(GTK_LABEL(p.label), text.c_str());
  gtk_widget_show(p.box);
}

// The box's place in the overlay: as wide as its text or the share of the view, at the bottom,
// on the left unless the pointer is there.
gboolean on_child_position(GtkOverlay* overlay, GtkWidget* widget, GdkRectangle* place, gpointer data) {
  LinkPreview& p = *preview_of(data);
  if (widget != p.box) return FALSE;
  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(overlay));
  const int height = gtk_widget_get_allocated_height(GTK_WIDGET(overlay));
  GtkRequisition natural;
  gtk_widget_get_preferred_size(widget, nullptr, &natural);
  place->width = std::min(natural.width, static_cast<int>(width * max_width_share));
  place->height = natural.height;
  place->y = height - place->height;
  place->x = p.on_right ? width - place->width : 0;
  return TRUE;
}

// Whether the pointer is over (or close to) the bottom-left place of the box.
bool pointer_on_left_place(const LinkPreview& p) {
  WindowRecord& w = *p.window;
  if (!w.overlay || !w.view) return false;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w.view));
  GdkSeat* seat = gdk ? gdk_display_get_default_seat(gdk_window_get_display(gdk)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  double x = 0;
  double y = 0;
  gdk_window_get_device_position_double(gdk, pointer, &x, &y, nullptr);
  const int height = gtk_widget_get_allocated_height(w.overlay);
  const int width = gtk_widget_get_allocated_width(w.overlay);
  GtkRequisition natural;
  gtk_widget_get_preferred_size(p.box, nullptr, &natural);
  const double box_width = std::min(static_cast<double>(natural.width), width * max_width_share);
  return x >= 0 && x <= box_width + pointer_margin && y >= height - natural.height - pointer_margin && y <= height;
}

void on_mouse_target(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
  LinkPreview& p = *preview_of(data);
  const gchar* uri = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
  p.hovered = uri ? uri : "";
  refresh(p);
  set_side(p, pointer_on_left_place(p));
}

gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer data) {
  LinkPreview& p = *preview_of(data);
  if (gtk_widget_get_visible(p.box)) set_side(p, pointer_on_left_place(p));
  return FALSE;
}

gboolean on_leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  LinkPreview& p = *preview_of(data);
  // Crossings into the view's own child windows are not leaving it.
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  p.hovered.clear();
  refresh(p);
  return FALSE;
}

void on_focused_link(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  WindowRecord* w = static_cast<WindowRecord*>(data);
  if (!w->link_preview) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  w->link_preview->focused = text ? text.get() : "";
  refresh(*w->link_preview);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  LinkPreview& p = *preview_of(data);
  p.hovered.clear();
  p.focused.clear();
  refresh(p);
}

}  // namespace

void link_preview_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  // The content manager belongs to the view, which keeps the window record alive.
  g_signal_connect(ucm, (std::string("script-message-received::") + handler_name).c_str(), G_CALLBACK(on_focused_link), &w);
  add_page_script(ucm, scripts::link_preview, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

void link_preview_attach_view(WindowRecord& w) {
  if (!w.options.link_preview) return;
  auto p = std::make_shared<LinkPreview>();
  p->window = &w;
  p->label = gtk_label_new("");
  gtk_label_set_ellipsize(GTK_LABEL(p->label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_single_line_mode(GTK_LABEL(p->label), TRUE);
  gtk_widget_set_margin_start(p->label, 6);
  gtk_widget_set_margin_end(p->label, 6);
  gtk_widget_set_margin_top(p->label, 2);
  gtk_widget_set_margin_bottom(p->label, 2);
  p->box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  // The toolkit theme's bar over the bottom of a view, as file managers and browsers show it.
  GtkStyleContext* style = gtk_widget_get_style_context(p->box);
  gtk_style_context_add_class(style, "floating-bar");
  gtk_style_context_add_class(style, GTK_STYLE_CLASS_BOTTOM);
  gtk_style_context_add_class(style, GTK_STYLE_CLASS_LEFT);
  gtk_container_add(GTK_CONTAINER(p->box), p->label);
  gtk_widget_show(p->label);
  add_over_page(w, p->box);

  LinkPreview* raw = p.get();
  w.link_preview = std::move(p);
  g_signal_connect(w.overlay, "get-child-position", G_CALLBACK(on_child_position), raw);
  g_signal_connect(w.view, "mouse-target-changed", G_CALLBACK(on_mouse_target), raw);
  g_signal_connect(w.view, "motion-notify-event", G_CALLBACK(on_motion), raw);
  g_signal_connect(w.view, "leave-notify-event", G_CALLBACK(on_leave), raw);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), raw);
}

}  // namespace gtk
}  // namespace platform
