// Windows with a web view: building them from WindowOptions, and the trampolines that turn the
// engine's signals into calls of the window hooks.
#include "core/zoom.hpp"
#include "platform/gtk/internal.hpp"

#include <cstdlib>

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

// ---- Navigation and new windows --------------------------------------------------------------
// WebKit asks before every navigation of the top frame and of every sub-frame (NAVIGATION_ACTION;
// it cannot tell which frame), before a link or form with a new-window target (NEW_WINDOW_ACTION;
// ignoring it means "create" never comes), and for window.open through "create" alone.

std::string request_uri(WebKitNavigationAction* action) {
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

void deny_new_window(WindowRecord* w, const std::string& uri) {
  if (!w->options.on_new_window) return;
  App app = app_of(*w);
  w->options.on_new_window(app, uri);
}

// A user's click or key: the engine's user gesture, or a mouse button, which the engine reports
// only for a real click (0 for scripts and their synthetic clicks); WebKitGTK 2.50 does not count
// the context menu's "Open Link" as a gesture but gives the button of the click on it.
bool by_the_user(WebKitNavigationAction* action) {
  return webkit_navigation_action_is_user_gesture(action) || webkit_navigation_action_get_mouse_button(action) != 0;
}

// Where the hook's answer depends on the frame, the window's document filter decides: it sees
// the frame in the page's process. The navigation goes ahead; a frame's stops there silently,
// the top frame's comes back as a blocked load (platform/gtk/document_filter.cpp).
gboolean decide_navigation(WindowRecord* w, WebKitPolicyDecision* decision, WebKitNavigationAction* action) {
  App app = app_of(*w);
  Navigation navigation{request_uri(action), Frame::top, by_the_user(action),
                        webkit_navigation_action_is_redirect(action) != FALSE, false};
  const Route top = w->options.on_navigation(app, navigation);
  navigation.frame = Frame::sub;
  const Route sub = w->options.on_navigation(app, navigation);
  if (top != sub && w->filter_active) {
    w->left_to_filter.push_back(navigation);
    if (w->left_to_filter.size() > 8) w->left_to_filter.pop_front();  // frames' stopped silently
    return FALSE;
  }
  return route_navigation(*w, decision, navigation.url, top);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  WindowRecord* w = record_of(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      if (!w->options.on_navigation) return FALSE;
      auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      return decide_navigation(w, decision, action);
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

// window.open: no window is ever created.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  deny_new_window(record_of(data), request_uri(action));
  return nullptr;
}

}  // namespace

void add_over_page(WindowRecord& w, GtkWidget* widget) {
  gtk_widget_set_no_show_all(widget, TRUE);
  gtk_overlay_add_overlay(GTK_OVERLAY(w.overlay), widget);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(w.overlay), widget, TRUE);
}

gboolean route_navigation(WindowRecord& w, WebKitPolicyDecision* decision, const std::string& uri, Route route) {
  if (route == Route::load) return FALSE;
  w.program_load = false;  // a refused load of the program's own leaves nothing to skip
  if (decision) webkit_policy_decision_ignore(decision);
  if (route == Route::hand_over) app_of(w).open_url(uri);
  return TRUE;
}

namespace {

// ---- Page loads -------------------------------------------------------------------------------

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  WindowRecord* w = record_of(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      w->load_pending = true;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      w->load_pending = false;
      w->page_gone = false;
      w->program_load = false;
      ++w->document_number;
      const gchar* uri = webkit_web_view_get_uri(view);
      w->document_uri = uri ? uri : "";
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      w->load_pending = false;  // a load that never committed leaves the old document in place
      w->program_load = false;
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
  if (!w->options.on_page_load) return;
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  Window window(w->self);
  w->options.on_page_load(window, event == WEBKIT_LOAD_FINISHED ? PageLoad::finished : PageLoad::started);
}

// Same-document navigations (history.pushState, fragments) change the address without a load.
void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  WindowRecord* w = record_of(data);
  if (w->load_pending) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  w->document_uri = uri ? uri : "";
}

// ---- Zoom and window actions -----------------------------------------------------------------

void zoom(WindowRecord* w, core::ZoomStep step) {
  webkit_web_view_set_zoom_level(w->view, core::next_zoom(webkit_web_view_get_zoom_level(w->view), step));
}

// Smooth deltas (touchpads send dozens per gesture; XI2 and Wayland wheels send 1.0 per click)
// add up to whole notches; the end of a gesture drops what is left.
void zoom_smoothly(WindowRecord* w, GdkEventScroll* event) {
  if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event))) {
    w->zoom_pending = 0.0;
    return;
  }
  const core::SmoothZoom z = core::smooth_zoom(w->zoom_pending, event->delta_y);
  w->zoom_pending = z.pending;
  for (int i = 0; i < std::abs(z.steps); ++i) zoom(w, z.steps < 0 ? core::ZoomStep::in : core::ZoomStep::out);
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  WindowRecord* w = record_of(data);
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_DOWN:
      // A discrete wheel click: one step.
      w->zoom_pending = 0.0;
      zoom(w, event->direction == GDK_SCROLL_UP ? core::ZoomStep::in : core::ZoomStep::out);
      return TRUE;
    case GDK_SCROLL_SMOOTH:
      zoom_smoothly(w, event);
      return TRUE;
    case GDK_SCROLL_LEFT:
    case GDK_SCROLL_RIGHT:
      return FALSE;  // sideways scrolling does not zoom
  }
  return FALSE;
}

void action_close(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(record_of(data)->window); }
void action_fullscreen(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = record_of(data)->window;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}
void action_zoom_in(GSimpleAction*, GVariant*, gpointer data) { zoom(record_of(data), core::ZoomStep::in); }
void action_zoom_out(GSimpleAction*, GVariant*, gpointer data) { zoom(record_of(data), core::ZoomStep::out); }
void action_zoom_reset(GSimpleAction*, GVariant*, gpointer data) { zoom(record_of(data), core::ZoomStep::reset); }

void on_destroy(GtkWidget*, gpointer data) {
  WindowRecord* w = record_of(data);
  w->window = nullptr;
  w->view = nullptr;
  w->overlay = nullptr;
  if (auto app = w->app.lock()) {
    // Its downloads end with it (the user was asked before it closed).
    downloads_abandon(*app, w);
    app->windows.erase(w->options.label);
  }
}

}  // namespace
}  // namespace gtk

Result<Window> App::build_window(WindowOptions options) {
  using namespace gtk;
  if (record_->windows.contains(options.label))
    return std::unexpected(Error{"a window labelled \"" + options.label + "\" already exists"});

  auto w = std::make_shared<WindowRecord>();
  w->self = w;
  w->app = record_;
  w->options = std::move(options);
  const WindowOptions& o = w->options;

  auto ucm = Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const std::string& source : o.top_frame_scripts) {
    add_script(ucm.get(), source.c_str(), nullptr, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  }
  bridge_attach(*w, ucm.get());
  if (!o.document_filter.empty()) document_filter_attach(*record_, *w, ucm.get());
  spelling_attach_view(*record_, ucm.get());
  file_chooser_attach(*w, ucm.get());
  if (o.link_preview) link_preview_attach(*w, ucm.get());
  credentials_attach(*w, ucm.get());
  transfer_attach(*w, ucm.get());

  auto settings = Ref<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_fullscreen(settings.get(), TRUE);
  // Every new-window request of a page, with or without a click behind it, reaches the new-window
  // hook instead of being dropped by the engine's pop-up blocker.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
  // Pages may navigate the window to data: addresses (the engine refuses that by default).
  webkit_settings_set_allow_top_navigation_to_data_urls(settings.get(), TRUE);
  if (record_->software_rendering)
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings.get(), o.developer_tools);

  // The view is a floating widget: the window takes it over.
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", record_->context.get(),
                                         "user-content-manager", ucm.get(), "settings", settings.get(), nullptr));

  // The handlers get a plain pointer; the window and the view each keep the record alive for as
  // long as they exist, so the pointer outlives every signal they can emit.
  WindowRecord* raw = w.get();
  const auto keep = [&](gpointer object) {
    g_object_set_data_full(G_OBJECT(object), "orvel-window-record", new std::shared_ptr<WindowRecord>(w),
                           [](gpointer p) { delete static_cast<std::shared_ptr<WindowRecord>*>(p); });
  };
  keep(w->view);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), raw);
  downloads_attach_view(*w);
  permissions_attach_view(*w);
  notifications_attach_view(*w);
  transfer_attach_view(*w);  // before the file chooser: its chooser is answered at once
  file_chooser_attach_view(*w);
  g_signal_connect(w->view, "create", G_CALLBACK(on_create), raw);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), raw);
  g_signal_connect(w->view, "notify::uri", G_CALLBACK(on_uri_changed), raw);
  if (o.zoom_hotkeys) g_signal_connect(w->view, "scroll-event", G_CALLBACK(on_scroll), raw);
  context_menu_attach(*w);
  print_dialog_attach(*w);
  recovery_attach(*w);
  authentication_attach_view(*w);

  // The load starts as soon as the view has its handlers, and with it the network and page
  // processes, which launch while the window is built; the engine asks the handlers nothing
  // before the event loop runs again. Painted without the GL compositor, the engine (2.50)
  // makes the UI thread wait, up to 500 ms, for the page process's first backing store when the
  // view is first drawn; a page served by our own scheme handler (on this same thread) could
  // not arrive during that wait, and in about half of the starts the first page came 500 ms
  // late. Started first, it is on its way before the window is drawn.
  if (!o.url.empty()) webkit_web_view_load_uri(w->view, o.url.c_str());

  w->window = GTK_WINDOW(gtk_application_window_new(record_->application.get()));
  gtk_window_set_title(w->window, o.title.c_str());
  // The label is the window's role for the window manager (WM_WINDOW_ROLE on X11).
  gtk_window_set_role(w->window, w->options.label.c_str());
  if (o.inner_size)
    gtk_window_set_default_size(w->window, static_cast<int>(o.inner_size->first), static_cast<int>(o.inner_size->second));
  if (o.center) gtk_window_set_position(w->window, GTK_WIN_POS_CENTER);
  if (o.min_inner_width || o.min_inner_height)
    gtk_widget_set_size_request(GTK_WIDGET(w->view), o.min_inner_width ? static_cast<int>(*o.min_inner_width) : -1,
                                o.min_inner_height ? static_cast<int>(*o.min_inner_height) : -1);
  // What shows over the page (the find bar, the loading bar, where a link leads) lies in an
  // overlay around the view. Windows with the find keys get the find bar.
  w->overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(w->overlay), GTK_WIDGET(w->view));
  gtk_container_add(GTK_CONTAINER(w->window), w->overlay);
  if (o.keys != core::KeySet::none) find_bar_attach(*w);

  keep(w->window);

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
  if (o.zoom_hotkeys)
    g_action_map_add_action_entries(G_ACTION_MAP(w->window), zoom_actions, G_N_ELEMENTS(zoom_actions), raw);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), raw);
  page_dialogs_attach(*w);
  keys_attach(*w);
  load_progress_attach(*w);
  link_preview_attach_view(*w);

  record_->windows.emplace(w->options.label, w);
  if (record_->window_state) window_state_attach(*record_, *w);
  fit_to_screen(*w);
  gtk_widget_show_all(GTK_WIDGET(w->window));
  return Window(w);
}

// ---- Window handle ----------------------------------------------------------------------------

void Window::unminimize() {
  if (auto w = record_.lock(); w && w->window) gtk_window_deiconify(w->window);
}
void Window::show() {
  if (auto w = record_.lock(); w && w->window) gtk_widget_show(GTK_WIDGET(w->window));
}
void Window::set_focus() {
  if (auto w = record_.lock(); w && w->window) gtk_window_present(w->window);
}

}  // namespace platform
