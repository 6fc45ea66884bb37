// Windows with a web view: building them from WindowOptions, and the trampolines that turn the
// engine's signals into calls of the window hooks.
#include "shell/zoom.hpp"
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowState* state_of(gpointer data) { return static_cast<WindowState*>(data); }

// ---- Navigation and new windows --------------------------------------------------------------

std::string request_uri(WebKitNavigationAction* action) {
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

void deny_new_window(WindowState* w, const std::string& uri) {
  if (!w->options.on_new_window) return;
  App app = app_of(*w);
  w->options.on_new_window(app, uri);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  WindowState* w = state_of(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      if (!w->options.on_navigation) return FALSE;
      auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      App app = app_of(*w);
      if (w->options.on_navigation(app, request_uri(action))) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      deny_new_window(w, request_uri(action));
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
    default:
      return FALSE;
  }
}

// window.open and friends: no window is ever created.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  deny_new_window(state_of(data), request_uri(action));
  return nullptr;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  WindowState* w = state_of(data);
  if (!w->options.on_page_load) return;
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  Window window(w->self);
  w->options.on_page_load(window, event == WEBKIT_LOAD_FINISHED ? PageLoad::finished : PageLoad::started);
}

// ---- Zoom and window actions -----------------------------------------------------------------

void zoom(WindowState* w, shell::ZoomStep step) {
  webkit_web_view_set_zoom_level(w->view, shell::next_zoom(webkit_web_view_get_zoom_level(w->view), step));
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  bool up = event->direction == GDK_SCROLL_UP;
  if (event->direction == GDK_SCROLL_SMOOTH) {
    if (event->delta_y == 0) return TRUE;
    up = event->delta_y < 0;
  }
  zoom(state_of(data), up ? shell::ZoomStep::in : shell::ZoomStep::out);
  return TRUE;
}

void action_close(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(state_of(data)->window); }
void action_fullscreen(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = state_of(data)->window;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}
void action_zoom_in(GSimpleAction*, GVariant*, gpointer data) { zoom(state_of(data), shell::ZoomStep::in); }
void action_zoom_out(GSimpleAction*, GVariant*, gpointer data) { zoom(state_of(data), shell::ZoomStep::out); }
void action_zoom_reset(GSimpleAction*, GVariant*, gpointer data) { zoom(state_of(data), shell::ZoomStep::reset); }

void on_destroy(GtkWidget*, gpointer data) {
  WindowState* w = state_of(data);
  w->window = nullptr;
  w->view = nullptr;
  if (auto app = w->app.lock()) app->windows.erase(w->label);
}

}  // namespace
}  // namespace gtk

Result<Window> App::build_window(WindowOptions options) {
  using namespace gtk;
  if (state_->windows.contains(options.label))
    return std::unexpected(Error{"a window labelled \"" + options.label + "\" already exists"});

  auto w = std::make_shared<WindowState>();
  w->self = w;
  w->label = options.label;
  w->app = state_;
  w->options = std::move(options);
  const WindowOptions& o = w->options;

  auto ucm = Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const std::string& source : o.top_frame_scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm.get(), script);
    webkit_user_script_unref(script);
  }
  bridge_attach(*state_, *w, ucm.get());

  auto settings = Ref<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_fullscreen(settings.get(), TRUE);

  // The view is a floating widget: the window takes it over.
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state_->context.get(),
                                         "user-content-manager", ucm.get(), "settings", settings.get(), nullptr));
  w->window = GTK_WINDOW(gtk_application_window_new(state_->application.get()));
  gtk_window_set_title(w->window, o.title.c_str());
  if (o.inner_size)
    gtk_window_set_default_size(w->window, static_cast<int>(o.inner_size->first), static_cast<int>(o.inner_size->second));
  if (o.center) gtk_window_set_position(w->window, GTK_WIN_POS_CENTER);
  if (o.min_inner_width || o.min_inner_height)
    gtk_widget_set_size_request(GTK_WIDGET(w->view), o.min_inner_width ? static_cast<int>(*o.min_inner_width) : -1,
                                o.min_inner_height ? static_cast<int>(*o.min_inner_height) : -1);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));

  // The handlers get a plain pointer; the window and the view each keep the state alive for as
  // long as they exist, so the pointer outlives every signal they can emit.
  WindowState* raw = w.get();
  const auto keep = [&](gpointer object) {
    g_object_set_data_full(G_OBJECT(object), "orvel-window-state", new std::shared_ptr<WindowState>(w),
                           [](gpointer p) { delete static_cast<std::shared_ptr<WindowState>*>(p); });
  };
  keep(w->window);
  keep(w->view);
  static const GActionEntry window_actions[] = {
      {"close", action_close, nullptr, nullptr, nullptr, {}},
      {"toggle-fullscreen", action_fullscreen, nullptr, nullptr, nullptr, {}},
  };
  static const GActionEntry zoom_actions[] = {
      {"zoom-in", action_zoom_in, nullptr, nullptr, nullptr, {}},
      {"zoom-out", action_zoom_out, nullptr, nullptr, nullptr, {}},
      {"zoom-reset", action_zoom_reset, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(w->window), window_actions, G_N_ELEMENTS(window_actions), raw);
  if (o.zoom_hotkeys) {
    g_action_map_add_action_entries(G_ACTION_MAP(w->window), zoom_actions, G_N_ELEMENTS(zoom_actions), raw);
    g_signal_connect(w->view, "scroll-event", G_CALLBACK(on_scroll), raw);
  }

  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), raw);
  downloads_attach_view(*w);
  g_signal_connect(w->view, "create", G_CALLBACK(on_create), raw);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), raw);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), raw);

  state_->windows.emplace(w->label, w);
  if (state_->window_state) window_state_attach(*state_, *w);
  gtk_widget_show_all(GTK_WIDGET(w->window));
  if (!o.url.empty()) webkit_web_view_load_uri(w->view, o.url.c_str());
  return Window(w);
}

// ---- Window handle ----------------------------------------------------------------------------

std::string Window::label() const {
  auto w = state_.lock();
  return w ? w->label : std::string();
}
bool Window::exists() const {
  auto w = state_.lock();
  return w && w->window;
}
void Window::unminimize() {
  if (auto w = state_.lock(); w && w->window) gtk_window_deiconify(w->window);
}
void Window::show() {
  if (auto w = state_.lock(); w && w->window) gtk_widget_show(GTK_WIDGET(w->window));
}
void Window::set_focus() {
  if (auto w = state_.lock(); w && w->window) gtk_window_present(w->window);
}

void Window::print() {
  auto w = state_.lock();
  if (!w || !w->view) return;
  // The print dialog runs a loop of its own: start it from an idle callback so that the caller
  // (a load-changed handler, typically) returns first.
  auto* view = static_cast<WebKitWebView*>(g_object_ref(w->view));
  g_idle_add(
      [](gpointer p) -> gboolean {
        auto view = gtk::Ref<WebKitWebView>::adopt(static_cast<WebKitWebView*>(p));
        GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view.get()));
        if (!GTK_IS_WINDOW(toplevel)) return G_SOURCE_REMOVE;
        auto operation = gtk::Ref<WebKitPrintOperation>::adopt(webkit_print_operation_new(view.get()));
        webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(toplevel));
        return G_SOURCE_REMOVE;
      },
      view);
}

}  // namespace platform
