// The find bar: a search bar over the web view, driven by the engine's find controller. The
// search ignores case and wraps around the page; Enter and Shift+Enter (and Ctrl+G,
// Ctrl+Shift+G) go to the next and previous match; Esc closes the bar.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct FindBar {
  WindowRecord* window = nullptr;
  GtkWidget* overlay = nullptr; // holds the view and the bar; owned by the window
  GtkWidget* bar = nullptr;     // made when the bar first opens; owned by the overlay
  GtkWidget* entry = nullptr;   // owned by the bar
  GtkWidget* status = nullptr;  // "nothing found", owned by the bar
  bool searching = false;       // the controller holds a search for the entry's text
};

namespace {

constexpr guint32 find_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// The engine counts and highlights up to this many matches.
constexpr guint max_matches = 1000;

FindBar* bar_of(gpointer data) { return static_cast<FindBar*>(data); }

// The view's controller, or nothing once the window is being destroyed.
WebKitFindController* controller_of(FindBar& f) {
  return f.window->view ? webkit_web_view_get_find_controller(f.window->view) : nullptr;
}

void set_status(FindBar& f, const char* text) { gtk_label_set_text(GTK_LABEL(f.status), text); }

void stop(FindBar& f) {
  if (WebKitFindController* fc = controller_of(f); fc && f.searching) webkit_find_controller_search_finish(fc);
  f.searching = false;
  set_status(f, "");
}

void search(FindBar& f, bool backwards) {
  WebKitFindController* fc = controller_of(f);
  if (!fc) return;
  const gchar* text = gtk_entry_get_text(GTK_ENTRY(f.entry));
  if (!*text) {
    stop(f);
    return;
  }
  if (f.searching && g_strcmp0(webkit_find_controller_get_search_text(fc), text) == 0) {
    if (backwards)
      webkit_find_controller_search_previous(fc);
    else
      webkit_find_controller_search_next(fc);
    return;
  }
  f.searching = true;
  webkit_find_controller_search(fc, text, find_options | (backwards ? WEBKIT_FIND_OPTIONS_BACKWARDS : 0), max_matches);
}

void on_search_changed(GtkSearchEntry*, gpointer data) { search(*bar_of(data), false); }
void on_previous(GtkButton*, gpointer data) { search(*bar_of(data), true); }
void on_next(GtkButton*, gpointer data) { search(*bar_of(data), false); }

// Enter goes forward, Shift+Enter back; the entry's own "activate" would not tell them apart.
gboolean on_entry_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      search(*bar_of(data), (event->state & GDK_SHIFT_MASK) != 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void on_found(WebKitFindController*, guint, gpointer data) { set_status(*bar_of(data), ""); }
void on_not_found(WebKitFindController*, gpointer data) {
  FindBar& f = *bar_of(data);
  set_status(f, f.window->options.find_bar.no_match.c_str());
}

// Closed by Esc, by its close button or by the program: the highlights go and the page gets
// the keys again.
void on_search_mode(GObject*, GParamSpec*, gpointer data) {
  FindBar& f = *bar_of(data);
  if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(f.bar))) return;
  stop(f);
  if (f.window->view) gtk_widget_grab_focus(GTK_WIDGET(f.window->view));
}

GtkWidget* icon_button(const char* icon, const std::string& name) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, name.c_str());
  atk_object_set_name(gtk_widget_get_accessible(button), name.c_str());
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

// The bar's widgets are made the first time it opens: their icons and styles cost several
// milliseconds that would otherwise come before the first page starts to load.
void build(FindBar& f) {
  WindowRecord& w = *f.window;
  const FindBarTexts& texts = w.options.find_bar;

  f.entry = gtk_search_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(f.entry), texts.placeholder.c_str());
  atk_object_set_name(gtk_widget_get_accessible(f.entry), texts.placeholder.c_str());
  gtk_entry_set_width_chars(GTK_ENTRY(f.entry), 30);
  f.status = gtk_label_new("");
  GtkWidget* previous = icon_button("go-up-symbolic", texts.previous);
  GtkWidget* next = icon_button("go-down-symbolic", texts.next);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* arrows = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(arrows), GTK_STYLE_CLASS_LINKED);
  gtk_container_add(GTK_CONTAINER(arrows), previous);
  gtk_container_add(GTK_CONTAINER(arrows), next);
  gtk_container_add(GTK_CONTAINER(row), f.entry);
  gtk_container_add(GTK_CONTAINER(row), arrows);
  gtk_container_add(GTK_CONTAINER(row), f.status);

  f.bar = gtk_search_bar_new();
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(f.bar), TRUE);
  gtk_container_add(GTK_CONTAINER(f.bar), row);
  // The bar closes itself on Esc in its entry.
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(f.bar), GTK_ENTRY(f.entry));
  gtk_widget_set_valign(f.bar, GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(f.overlay), f.bar);
  gtk_widget_show_all(f.bar);

  FindBar* raw = &f;
  g_signal_connect(f.entry, "search-changed", G_CALLBACK(on_search_changed), raw);
  g_signal_connect(f.entry, "key-press-event", G_CALLBACK(on_entry_key), raw);
  g_signal_connect(previous, "clicked", G_CALLBACK(on_previous), raw);
  g_signal_connect(next, "clicked", G_CALLBACK(on_next), raw);
  g_signal_connect(f.bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), raw);
  WebKitFindController* fc = webkit_web_view_get_find_controller(w.view);
  g_signal_connect(fc, "found-text", G_CALLBACK(on_found), raw);
  g_signal_connect(fc, "failed-to-find-text", G_CALLBACK(on_not_found), raw);
}

}  // namespace

void find_bar_attach(WindowRecord& w) {
  auto f = std::make_shared<FindBar>();
  f->window = &w;
  f->overlay = w.overlay;
  w.find_bar = std::move(f);
}

void find_bar_open(WindowRecord& w) {
  FindBar* f = w.find_bar.get();
  if (!f) return;
  if (!f->bar) build(*f);
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(f->bar), TRUE);
  gtk_widget_grab_focus(f->entry);  // selects the text of the last search, to be typed over
}

void find_bar_step(WindowRecord& w, bool backwards) {
  FindBar* f = w.find_bar.get();
  if (!f) return;
  // Without a text to look for, the keys open the bar to type one.
  if (!f->bar || !gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(f->bar)) || !*gtk_entry_get_text(GTK_ENTRY(f->entry))) {
    find_bar_open(w);
    if (!*gtk_entry_get_text(GTK_ENTRY(f->entry))) return;
  }
  search(*f, backwards);
}

}  // namespace gtk
}  // namespace platform
