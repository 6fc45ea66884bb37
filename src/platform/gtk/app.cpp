// Application builder, event loop and single-instance guard over GtkApplication.
#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/assets.hpp"
#include "platform/gtk/internal.hpp"

namespace platform {

AppRecord::AppRecord() = default;
AppRecord::~AppRecord() = default;

namespace gtk {
namespace {

const std::thread::id ui_thread = std::this_thread::get_id();

// ---- Asset scheme ---------------------------------------------------------------------------

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* app = static_cast<const AppRecord*>(data);
  core::AssetResponse response =
      core::resolve_asset(webkit_uri_scheme_request_get_uri(request), app->config.assets.origin,
                            app->config.assets.lookup);

  auto* body = new std::vector<unsigned char>(std::move(response.body));
  BytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                            [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, body));
  auto stream = Ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  const gint64 length = static_cast<gint64>(g_bytes_get_size(bytes.get()));

  auto reply = Ref<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(reply.get(), response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

// One engine context for every web view: persistent data in the per-user folders of the
// application identifier, and the asset scheme.
Ref<WebKitWebContext> make_context(AppRecord& app) {
  const std::string& id = app.config.identity.app_id;
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  auto manager = Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
  GCharPtr cookies(g_build_filename(data_dir.get(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.get(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  // Passwords that pages' servers and proxies ask for are never written to the desktop's
  // keyring: they last as long as the run (platform/gtk/authentication.cpp).
  webkit_website_data_manager_set_persistent_credential_storage_enabled(manager.get(), FALSE);
  auto context = Ref<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // Page processes run in the engine's sandbox (bubblewrap, a seccomp filter, D-Bus through
  // xdg-dbus-proxy): own mount, network, pid and user namespaces, no home folder beyond the
  // engine's own data and cache folders. The files that the user picks for an upload are not
  // added to it: the page process gets their paths, and the network process, outside the
  // sandbox, reads them (a chosen folder is listed in this process, see file_chooser.cpp). Set
  // before the first page process starts; WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 turns it
  // off where the system has no unprivileged user namespaces.
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  // The sandbox holds the Wayland socket when WAYLAND_DISPLAY names it inside XDG_RUNTIME_DIR
  // ("wayland-0"); a display named by its absolute path (nested and headless compositors) is
  // not there, and page processes cannot open it (WebKitGTK 2.50): that socket is added.
  if (const gchar* display = g_getenv("WAYLAND_DISPLAY");
      display && g_path_is_absolute(display) && g_file_test(display, G_FILE_TEST_EXISTS))
    webkit_web_context_add_path_to_sandbox(context.get(), display, TRUE);
  webkit_web_context_register_uri_scheme(context.get(), app.config.assets.scheme.c_str(), on_asset_request, &app,
                                         nullptr);
  downloads_attach(app, context.get());
  notifications_attach(app, context.get());
  return context;
}

// ---- Application signals --------------------------------------------------------------------

App handle(AppRecord* app) {
  // The AppRecord lives in a shared_ptr owned by the App handles; the one that runs the loop
  // outlives every signal of the application.
  return App(app->self.lock());
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  App self = handle(app);
  if (g_application_command_line_get_is_remote(command_line)) {
    // A later launch of the program, handed over by its own process.
    StrvPtr argv(g_application_command_line_get_arguments(command_line, nullptr));
    std::vector<std::string> args;
    for (gchar** a = argv.get(); a && *a; ++a) args.emplace_back(*a);
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    if (app->options.single_instance) app->options.single_instance(self, std::move(args), cwd ? cwd : "");
    return 0;
  }
  if (!app->setup_done) {
    app->setup_done = true;
    if (app->options.setup) {
      Result<void> result = app->options.setup(self);
      if (!result) {
        std::fprintf(stderr, "%s: the setup step failed: %s\n", g_get_prgname(), result.error().message.c_str());
        std::abort();
      }
    }
  }
  return 0;
}

void on_shutdown(GApplication*, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  if (app->window_state) window_state_save(*app);
  // Whatever ended the loop (the user agreed to quit, a session signal), no download goes on,
  // and none leaves a file behind.
  downloads_abandon(*app, nullptr);
}

// Ctrl+Q: every window's page is asked first (page_dialogs.cpp); the session-end signals quit at
// once.
void on_quit(GSimpleAction*, GVariant*, gpointer data) { quit_asking(*static_cast<AppRecord*>(data)); }

}  // namespace

void on_main_thread(std::function<void()> f) {
  if (std::this_thread::get_id() == ui_thread)
    f();
  else
    later(std::move(f));
}

void later(std::function<void()> f) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(f)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

}  // namespace gtk

// ---- Builder ------------------------------------------------------------------------------------

namespace {

// Windows show the icon that the icon theme has under the application identifier (installed
// with the program); without it, the embedded 32x32 and 64x64 icons. The window manager picks
// the size it needs from the list (64x64 at scale 2). From the theme a fixed set of sizes is
// handed over rather than the icon name: for a name GTK 3 lists every size the theme has, in
// hash-table order, and GDK drops the first icon too big for one X request (512x512 always is)
// together with every icon after it.
void set_default_window_icons(const AppConfig& config) {
  std::vector<gtk::Ref<GdkPixbuf>> icons;
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  const char* name = config.identity.app_id.c_str();
  if (gtk_icon_theme_has_icon(theme, name)) {
    for (int size : {16, 32, 48, 64, 128}) {
      GdkPixbuf* icon = gtk_icon_theme_load_icon(theme, name, size, GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
      if (icon) icons.push_back(gtk::Ref<GdkPixbuf>::adopt(icon));
    }
  }
  if (icons.empty()) {
    for (const core::Icon* icon : {&config.default_icon, &config.default_icon_2x})
      icons.push_back(gtk::Ref<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
          icon->rgba, GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height, icon->width * 4, nullptr, nullptr)));
  }
  GList* list = nullptr;  // borrowed pixbufs; GTK keeps its own references
  for (const auto& icon : icons) list = g_list_append(list, icon.get());
  gtk_window_set_default_icon_list(list);
  g_list_free(list);
}

// GTK 3 looks for the desktop's Inhibit portal while the application registers (its start-up
// handler runs inside g_application_register): a synchronous proxy that auto-starts the portal
// service and waits until it runs, 0.4 s of the first start in a session, before any page
// process is launched. The program never inhibits the session. While it registers, the call
// that would start the portal asks for a name that no service provides instead: the bus answers
// at once, and GTK takes the portal only when it already runs. The program has already asked
// for the portal (below), which the bus starts in the background; the answers of its settings
// (preferences.cpp) are applied when they come. Runs on the connection's worker thread; it
// keeps no state.
GDBusMessage* portal_start_not_awaited(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
      g_strcmp0(g_dbus_message_get_destination(message), "org.freedesktop.DBus") != 0 ||
      g_strcmp0(g_dbus_message_get_member(message), "StartServiceByName") != 0)
    return message;
  GVariant* body = g_dbus_message_get_body(message);
  const gchar* name = nullptr;
  guint32 flags = 0;
  if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(su)"))) return message;
  g_variant_get(body, "(&su)", &name, &flags);
  if (g_strcmp0(name, gtk::portal_name) != 0) return message;
  gtk::ErrorOut error;
  GDBusMessage* copy = g_dbus_message_copy(message, error.ptr());  // keeps the serial
  if (!copy) return message;
  g_dbus_message_set_body(copy, g_variant_new("(su)", "org.freedesktop.portal.Desktop.NotStarted", flags));
  g_object_unref(message);
  return copy;
}

// The session bus, the same shared connection that the application takes (none without a
// bus), connected first thing with the portal asked for at once: on the first start of a
// session the bus starts the portal now, in the background, while the toolkit, the
// registration and the window are made. The engine's page process asks the portal two questions
// of its own when it starts and waits until the portal runs: GIO's power-profile monitor (its
// sandbox makes GIO take the portal's, a synchronous proxy) and the engine's limits for its
// real-time threads. The first answer tells the pages about the desktop's power saver (the
// engine halves their animation frames then), and no other way of GIO's reaches that process,
// which has no system bus; the second cannot be switched off. So the sooner the portal runs, the
// less that process waits. A ping, whose answer nobody waits for.
gtk::Ref<GDBusConnection> session_bus_waking_the_portal() {
  auto bus = gtk::Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (bus)
    g_dbus_connection_call(bus.get(), gtk::portal_name, gtk::portal_path, "org.freedesktop.DBus.Peer", "Ping", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  return bus;
}

// The single-instance guard: the first copy owns the application identifier on the session
// bus; a later copy forwards its command line to it and goes no further.
gboolean register_application(GApplication* gapp, GDBusConnection* bus, GError** error) {
  const guint filter = bus ? g_dbus_connection_add_filter(bus, portal_start_not_awaited, nullptr, nullptr) : 0;
  const gboolean registered = g_application_register(gapp, nullptr, error);
  if (filter) g_dbus_connection_remove_filter(bus, filter);
  return registered;
}

}  // namespace

Result<App> AppBuilder::build(AppConfig config, int argc, char** argv) {
  auto app = std::make_shared<AppRecord>();
  app->config = std::move(config);
  app->options = std::move(options_);
  app->argc = argc;
  app->argv = argv;

  app->software_rendering = gtk::prepare_rendering();
  const gtk::Ref<GDBusConnection> bus = session_bus_waking_the_portal();
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    return std::unexpected(Error{std::string("cannot open display: ") + (display ? display : "")});
  }
  g_set_application_name(app->config.identity.product_name.c_str());
  // The name that messages of the process start with; the application would take it from
  // argv[0] when it runs, but a failure can come earlier.
  if (argc > 0 && argv[0] && !g_get_prgname()) {
    gtk::GCharPtr base(g_path_get_basename(argv[0]));
    g_set_prgname(base.get());
  }

  set_default_window_icons(app->config);

  app->application = gtk::Ref<GtkApplication>::adopt(
      gtk_application_new(app->config.identity.app_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  GApplication* gapp = G_APPLICATION(app->application.get());
  app->self = app;
  g_signal_connect(gapp, "command-line", G_CALLBACK(gtk::on_command_line), app.get());
  g_signal_connect(gapp, "shutdown", G_CALLBACK(gtk::on_shutdown), app.get());

  gtk::ErrorOut error;
  if (!register_application(gapp, bus.get(), error.ptr()))
    return std::unexpected(Error{error.message()});
  if (g_application_get_is_remote(gapp)) {
    app->handed_over = g_application_run(gapp, argc, argv);
    return App(app);
  }

  static const GActionEntry app_actions[] = {{"quit", gtk::on_quit, nullptr, nullptr, nullptr, {}}};
  g_action_map_add_action_entries(G_ACTION_MAP(gapp), app_actions, G_N_ELEMENTS(app_actions), app.get());
  const auto accel = [&](const char* action, std::initializer_list<const char*> keys) {
    std::vector<const char*> list(keys);
    list.push_back(nullptr);
    gtk_application_set_accels_for_action(app->application.get(), action, list.data());
  };
  accel("app.quit", {"<Control>q"});
  accel("win.close", {"<Control>w"});
  accel("win.toggle-fullscreen", {"F11"});
  accel("win.zoom-in", {"<Control>plus", "<Control>equal", "<Control>KP_Add"});
  accel("win.zoom-out", {"<Control>minus", "<Control>KP_Subtract"});
  accel("win.zoom-reset", {"<Control>0", "<Control>KP_0"});

  // The engine's sandbox gives page processes the session bus through xdg-dbus-proxy, and
  // WebKitGTK 2.50 ends the whole program (a fatal g_error) when the bus that
  // DBUS_SESSION_BUS_ADDRESS names cannot be bound into the sandbox. Without a bus the
  // application could reach, the engine is told of none: the pages go without it, as the
  // program does.
  if (!g_application_get_dbus_connection(gapp)) g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  app->context = gtk::make_context(*app);
  gtk::preferences_attach(*app);
  if (app->options.window_state) gtk::window_state_load(*app, App(app).config_dir());
  return App(app);
}

// ---- App ----------------------------------------------------------------------------------------

int App::run() {
  if (const std::optional<int> status = record_->handed_over) return *status;
  gtk::session_signals_attach(*record_);
  return g_application_run(G_APPLICATION(record_->application.get()), record_->argc, record_->argv);
}

bool App::handed_over() const { return record_->handed_over.has_value(); }

std::optional<Window> App::get_window(std::string_view label) {
  const auto it = record_->windows.find(label);
  if (it == record_->windows.end()) return std::nullopt;
  return Window(it->second);
}

namespace gtk {
App app_of(const WindowRecord& w) { return App(w.app.lock()); }
}  // namespace gtk

}  // namespace platform
