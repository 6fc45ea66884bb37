// The bare program with, one switch at a time, the start-up work that orvel-lumatra does on top
// of it. Not the yardstick (that is bare.cpp, which stays bare): this one exists to measure
// what each piece costs (bench/run.sh --profile).
//
//   orvel-bare-steps [--application ID] [--data NAME] [--script] [--settings] [--no-compositing] [--load-first] <dir>
//
//   --application ID  a GtkApplication with that identifier, registered on the session bus
//                     (single instance), the window built from its command-line handler
//   --data NAME       an own engine context whose website data manager keeps its data in the
//                     per-user data and cache folders NAME, cookies in NAME/cookies.sqlite
//   --script          an own user content manager with the desktop object script injected at
//                     document start in the top frame
//   --settings        own engine settings (element full screen on), the minimum view size and
//                     the default window icon
//   --no-compositing  own engine settings with the hardware acceleration policy "never": pages
//                     are painted without the engine's GL compositor
//   --load-first      start loading the page before the window is shown (not after)
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "scheme.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* application_id = nullptr;
const char* data_name = nullptr;
bool with_script = false;
bool with_settings = false;
bool no_compositing = false;
bool load_first = false;
bool built = false;


WebKitWebContext* make_context() {
  WebKitWebContext* context = nullptr;
  if (data_name) {
    gchar* data_dir = g_build_filename(g_get_user_data_dir(), data_name, nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), data_name, nullptr);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
    gchar* cookies = g_build_filename(data_dir, "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies,
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    g_free(cookies);
    g_free(cache_dir);
    g_free(data_dir);
  } else {
    context = WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
  }
  webkit_web_context_register_uri_scheme(context, "orvel", bench::on_request, nullptr, nullptr);
  return context;
}

void build_window(GtkApplication* application, WebKitWebContext* context) {
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (with_script) {
    WebKitUserScript* script = webkit_user_script_new(
        "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: \"1.0.0\", sistema: \"linux\" });",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
  }
  WebKitSettings* settings = webkit_settings_new();
  if (with_settings) webkit_settings_set_enable_fullscreen(settings, TRUE);
  if (no_compositing) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm,
                                            "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(ucm);
  GtkWidget* window = application ? gtk_application_window_new(application) : gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Orvel Lumatra");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  if (with_settings) gtk_widget_set_size_request(view, 900, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (!application) g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (load_first) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvel://localhost/index.html");
  gtk_widget_show_all(window);
  if (!load_first) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvel://localhost/index.html");
}

int on_command_line(GApplication* application, GApplicationCommandLine*, gpointer context) {
  if (!built) {
    built = true;
    build_window(GTK_APPLICATION(application), static_cast<WebKitWebContext*>(context));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--application") && i + 1 < argc) {
      application_id = argv[++i];
    } else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
      data_name = argv[++i];
    } else if (!std::strcmp(argv[i], "--script")) {
      with_script = true;
    } else if (!std::strcmp(argv[i], "--settings")) {
      with_settings = true;
    } else if (!std::strcmp(argv[i], "--no-compositing")) {
      no_compositing = true;
    } else if (!std::strcmp(argv[i], "--load-first")) {
      load_first = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (rest.size() != 2) {
    g_printerr("usage: orvel-bare-steps [--application ID] [--data NAME] [--script] [--settings] [--no-compositing] [--load-first] <dir>\n");
    return 2;
  }
  bench::dir = rest[1];
  gtk_init(&argc, &argv);
  if (with_settings) {
    // Same size and format as the program's default icon; the contents play no part here.
    static std::vector<guchar> rgba(32 * 32 * 4, 0x80);
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
  if (!application_id) {
    WebKitWebContext* context = make_context();
    build_window(nullptr, context);
    gtk_main();
    return 0;
  }
  GtkApplication* application = gtk_application_new(application_id, G_APPLICATION_HANDLES_COMMAND_LINE);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
    g_printerr("%s\n", error->message);
    return 1;
  }
  WebKitWebContext* context = make_context();
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), context);
  char* no_args[] = {argv[0], nullptr};
  return g_application_run(G_APPLICATION(application), 1, no_args);
}
