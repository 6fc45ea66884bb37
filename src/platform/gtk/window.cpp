// Windows with a web view: building them from WindowOptions, each feature attached to the window
// and its view in turn; the window's own actions and the Window handle's calls on the toplevel.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

// ---- Window actions ----------------------------------------------------------------------------

void action_close(GSimpleAction*, GVariant*, gpointer data) { gtk_window_close(record_of(data)->window); }
void action_fullscreen(GSimpleAction*, GVariant*, gpointer data) {
  GtkWindow* window = record_of(data)->window;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}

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

void add_over_page(WindowRecord& w, GtkWidget* widget) {
  gtk_widget_set_no_show_all(widget, TRUE);
  gtk_overlay_add_overlay(GTK_OVERLAY(w.overlay), widget);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(w.overlay), widget, TRUE);
}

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
  navigation_attach(*w);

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
  navigation_attach_view(*w);  // its decide-policy handler first
  downloads_attach_view(*w);
  permissions_attach_view(*w);
  notifications_attach_view(*w);
  transfer_attach_view(*w);  // before the file chooser: its chooser is answered at once
  file_chooser_attach_view(*w);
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
  g_action_map_add_action_entries(G_ACTION_MAP(w->window), window_actions, G_N_ELEMENTS(window_actions), raw);
  zoom_attach(*w);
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
