// The window keys: the key table's actions for presses on the window and for the mouse's back
// and forward buttons over the page.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

void run(WindowRecord& w, core::KeyAction action) {
  WebKitWebView* view = w.view;
  if (!view) return;
  switch (action) {
    case core::KeyAction::none:
      break;
    case core::KeyAction::reload:
      webkit_web_view_reload(view);
      break;
    case core::KeyAction::reload_bypass_cache:
      webkit_web_view_reload_bypass_cache(view);
      break;
    case core::KeyAction::back:
      if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
      break;
    case core::KeyAction::forward:
      if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
      break;
    case core::KeyAction::find:
      find_bar_open(w);
      break;
    case core::KeyAction::find_next:
      find_bar_step(w, false);
      break;
    case core::KeyAction::find_previous:
      find_bar_step(w, true);
      break;
    case core::KeyAction::print:
      print_dialog_show(w);
      break;
    case core::KeyAction::caret_browsing:
      caret_browsing_toggle(w);
      break;
  }
}

core::Modifiers modifiers_of(guint state) {
  return {.ctrl = (state & GDK_CONTROL_MASK) != 0,
          .shift = (state & GDK_SHIFT_MASK) != 0,
          .alt = (state & GDK_MOD1_MASK) != 0,
          .super = (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0};
}

// Connected to the window, so it runs before the focused widget (the page or the find bar's
// entry) sees the key, as the toolkit's accelerators do. Keys without an action go on.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  WindowRecord* w = record_of(data);
  // Shift+F5 arrives as F5 with Shift, Ctrl+Shift+R as "R" with Shift: fold to the table's names.
  const gchar* name = gdk_keyval_name(gdk_keyval_to_lower(event->keyval));
  if (!name) return FALSE;
  const core::KeyAction action = core::key_action(w->options.keys, name, modifiers_of(event->state));
  if (action == core::KeyAction::none) return FALSE;
  run(*w, action);
  return TRUE;
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  WindowRecord* w = record_of(data);
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  const core::KeyAction action = core::button_action(w->options.keys, event->button);
  if (action == core::KeyAction::none) return FALSE;
  run(*w, action);
  return TRUE;
}

// The engine never sees these buttons, released either: a lone release of them over a link can
// otherwise follow the link.
gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
  return core::button_action(record_of(data)->options.keys, event->button) != core::KeyAction::none;
}

}  // namespace

void keys_attach(WindowRecord& w) {
  if (w.options.keys == core::KeySet::none) return;
  g_signal_connect(w.window, "key-press-event", G_CALLBACK(on_key_press), &w);
  g_signal_connect(w.view, "button-press-event", G_CALLBACK(on_button_press), &w);
  g_signal_connect(w.view, "button-release-event", G_CALLBACK(on_button_release), &w);
}

}  // namespace gtk
}  // namespace platform
