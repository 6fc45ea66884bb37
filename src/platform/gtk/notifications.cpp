// Desktop notifications for pages' web notifications.
//
// WebKit emits "show-notification" on the view once a page may show notifications (see
// permissions.cpp and the context's notification permissions below); the window's permission
// state hook, the program's decision, says again whether its page may. Its default handler would
// talk to org.freedesktop.Notifications itself under the engine's own name; this one hands the
// notification to GNotification instead, so that the desktop shows the application's name and
// icon and a click comes back to the application as an action. GLib picks the desktop's service:
// the portal in a sandbox, org.gtk.Notifications where GNOME Shell owns it, otherwise
// org.freedesktop.Notifications (GLib 2.74 then sends the application name as app_name, the
// application identifier as the desktop-entry hint and the themed icon's name as image-path).
#include <string>

#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform {

struct NotificationCenter {
  struct Entry {
    gtk::Ref<WebKitNotification> notification;
    std::weak_ptr<WindowRecord> window;
  };
  std::map<std::string, Entry, std::less<>> shown;  // by the GNotification identifier
};

namespace gtk {
namespace {

constexpr const char* click_action = "notification-clicked";

std::string id_of(WebKitNotification* n) { return "web-" + std::to_string(webkit_notification_get_id(n)); }

// The page closed it (or replaced it by one with the same tag): the desktop withdraws it too.
void on_notification_closed(WebKitNotification* n, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  const std::string id = id_of(n);
  g_application_withdraw_notification(G_APPLICATION(app->application.get()), id.c_str());
  app->notifications->shown.erase(id);
}

// The program's permission state for notifications of the window's page decides whether the
// engine's notification reaches the desktop: a window without that hook shows none.
bool notifications_granted(WindowRecord& w) {
  if (!w.options.on_permission_state) return false;
  App app = app_of(w);
  return w.options.on_permission_state(app, {core::Permissao::notificacoes, document_address(w), w.options.label}) ==
         PermissionState::granted;
}

gboolean on_show_notification(WebKitWebView*, WebKitNotification* n, gpointer data) {
  auto* w = static_cast<WindowRecord*>(data);
  auto app = w->app.lock();
  if (!app || !notifications_granted(*w)) {
    webkit_notification_close(n);
    return TRUE;
  }
  const std::string id = id_of(n);
  // A page's texts are plain text, but servers that render markup (GNOME Shell's renders the
  // body's links and images, some render the summary too) would take tags in them for theirs:
  // both go escaped, so they show as the page wrote them.
  const gchar* title = webkit_notification_get_title(n);
  const gchar* body = webkit_notification_get_body(n);
  GCharPtr plain_title(g_markup_escape_text(title ? title : "", -1));
  auto notification = Ref<GNotification>::adopt(g_notification_new(plain_title.get()));
  if (body && *body) {
    GCharPtr plain_body(g_markup_escape_text(body, -1));
    g_notification_set_body(notification.get(), plain_body.get());
  }
  // The icon installed under the application identifier (the desktop-entry hint names it too),
  // never the page's: WebKitGTK 2.50 does not hand the page's icon over.
  auto icon = Ref<GIcon>::adopt(g_themed_icon_new(app->config.identity.app_id.c_str()));
  g_notification_set_icon(notification.get(), icon.get());
  const std::string action = std::string("app.") + click_action;
  g_notification_set_default_action_and_target_value(notification.get(), action.c_str(),
                                                     g_variant_new_string(id.c_str()));

  if (!app->notifications->shown.contains(id))
    g_signal_connect(n, "closed", G_CALLBACK(on_notification_closed), app.get());
  app->notifications->shown[id] = {Ref<WebKitNotification>::retain(n), w->self};
  g_application_send_notification(G_APPLICATION(app->application.get()), id.c_str(), notification.get());
  return TRUE;
}

// A click on a notification: its window comes forward and the page hears the click.
void on_click(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  const std::string id = g_variant_get_string(parameter, nullptr);
  const auto it = app->notifications->shown.find(id);
  if (it == app->notifications->shown.end()) return;
  // The desktop takes a clicked notification away: it is done with here too.
  const NotificationCenter::Entry entry = std::move(it->second);
  app->notifications->shown.erase(it);
  if (auto w = entry.window.lock(); w && w->window) gtk_window_present(w->window);
  webkit_notification_clicked(entry.notification.get());
}

void on_initialize_notification_permissions(WebKitWebContext* context, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  if (!app->options.notification_origins) return;  // connected only when there are origins to allow
  GList* allowed = nullptr;
  for (const std::string& origin : *app->options.notification_origins)
    allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free_full(allowed, [](gpointer p) { webkit_security_origin_unref(static_cast<WebKitSecurityOrigin*>(p)); });
}

}  // namespace

void notifications_attach(AppRecord& app, WebKitWebContext* context) {
  app.notifications = std::make_shared<NotificationCenter>();
  if (app.options.notification_origins)
    g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_notification_permissions),
                     &app);
  const GActionEntry actions[] = {{click_action, on_click, "s", nullptr, nullptr, {}}};
  g_action_map_add_action_entries(G_ACTION_MAP(app.application.get()), actions, G_N_ELEMENTS(actions), &app);
}

void notifications_attach_view(WindowRecord& window) {
  g_signal_connect(window.view, "show-notification", G_CALLBACK(on_show_notification), &window);
  add_page_script(webkit_web_view_get_user_content_manager(window.view), scripts::notifications, nullptr, nullptr,
                  WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

}  // namespace gtk
}  // namespace platform
