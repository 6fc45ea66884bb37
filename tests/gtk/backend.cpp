#include "backend.hpp"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace backend_test {
namespace {

platform::AppConfig test_config() {
  platform::AppConfig config;
  config.identity.app_id = "br.com.orvellumatra.backendtests";
  config.identity.product_name = "Orvel Lumatra";
  config.assets.scheme = "orvel-test";
  config.assets.origin = "orvel-test://app";
  config.assets.lookup = [](std::string_view) { return std::nullopt; };
  static const unsigned char pixel[4 * 4] = {};
  config.default_icon = {1, 1, pixel};
  config.default_icon_2x = {1, 1, pixel};
  return config;
}

WebKitWebView* find_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  WebKitWebView* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = find_view(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

GtkWindow* toplevel_titled(const std::string& title) {
  GList* all = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* t = all; t && !found; t = t->next)
    if (const gchar* t_title = gtk_window_get_title(GTK_WINDOW(t->data)); t_title && title == t_title)
      found = GTK_WINDOW(t->data);
  g_list_free(all);
  return found;
}

std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// Button releases that the toolkit has handed on, wherever they went (an insensitive widget
// drops them after this).
int releases = 0;

void count_releases(GdkEvent* event, gpointer) {
  if (event->type == GDK_BUTTON_RELEASE) ++releases;
  gtk_main_do_event(event);
}

}  // namespace

platform::App& application() {
  static platform::App app = [] {
    // The engine's own sandbox is not what these tests are about, and it needs user namespaces
    // that a test machine may not grant; without a session bus the file chooser is GTK's own.
    g_setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", TRUE);
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    gchar* home = g_dir_make_tmp("orvel-backend-XXXXXX", nullptr);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) g_setenv(name, home, TRUE);
    g_free(home);
    static char name[] = "backend_tests";
    static char* argv[] = {name, nullptr};
    auto built = platform::AppBuilder().dialogs().build(test_config(), 1, argv);
    if (!built) {
      ADD_FAILURE() << built.error().message;
      std::abort();
    }
    gdk_event_handler_set(count_releases, nullptr, nullptr);
    return *built;
  }();
  return app;
}

bool wait_until(const std::function<bool()>& done, std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Wakes at least every 50 ms to look again, whatever the loop has to do.
    g_timeout_add(50, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

void settle(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  wait_until([&] { return std::chrono::steady_clock::now() >= until; });
}

std::string filter_allowing_only(const std::string& origin) {
  std::string site = "^";
  for (char c : origin + "/") {
    if (c == '.' || c == '/') site += '\\';
    site += c;
  }
  const auto rule = [](const std::string& filter, const char* action) {
    return nlohmann::json{{"trigger", {{"url-filter", filter}, {"resource-type", {"document", "other"}}}},
                          {"action", {{"type", action}}}};
  };
  return nlohmann::json::array({rule(".*", "block"), rule("^data:", "ignore-previous-rules"),
                                rule(site, "ignore-previous-rules")})
      .dump();
}

std::string page(const std::string& html) {
  gchar* escaped = g_uri_escape_string(html.c_str(), nullptr, FALSE);
  std::string url = std::string("data:text/html;charset=utf-8,") + escaped;
  g_free(escaped);
  return url;
}

void BackendTest::open(platform::WindowOptions options, const std::string& html) {
  const std::string name = test_name();
  options.label = name;
  options.title = name;
  options.url = page(html);
  options.inner_size = {{800, 600}};
  auto built = application().build_window(std::move(options));
  ASSERT_TRUE(built) << built.error().message;
  window = *built;
  toplevel = toplevel_titled(name);
  ASSERT_NE(toplevel, nullptr);
  gtk_window_move(toplevel, 0, 0);
  view = find_view(GTK_WIDGET(toplevel));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_until([&] { return !webkit_web_view_is_loading(view) && gtk_widget_get_mapped(GTK_WIDGET(view)); }));
  ASSERT_TRUE(page_holds("document.readyState === 'complete'"));
}

void BackendTest::TearDown() {
  if (toplevel) gtk_widget_destroy(GTK_WIDGET(toplevel));
  settle(std::chrono::milliseconds(0));
}

std::string BackendTest::run(const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string json;
  } outcome;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* o = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          gchar* json = jsc_value_is_undefined(value) ? g_strdup("undefined") : jsc_value_to_json(value, 0);
          o->json = json ? json : "undefined";
          g_free(json);
          g_object_unref(value);
        } else {
          o->json = std::string("error: ") + (error ? error->message : "");
          if (error) g_error_free(error);
        }
        o->done = true;
      },
      &outcome);
  EXPECT_TRUE(wait_until([&] { return outcome.done; })) << "no result of: " << script;
  return outcome.json;
}

bool BackendTest::page_holds(const std::string& script, std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (run("!!(" + script + ")") != "true") {
    if (std::chrono::steady_clock::now() > deadline) return false;
    settle(std::chrono::milliseconds(20));
  }
  return true;
}

void BackendTest::click(const std::string& selector) { click_at(point_of(selector)); }

std::pair<int, int> BackendTest::point_of(const std::string& selector) {
  const std::string json = run("(() => { const r = document.querySelector('" + selector +
                               "').getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; })()");
  int x = 0, y = 0;
  EXPECT_EQ(std::sscanf(json.c_str(), "[%d,%d]", &x, &y), 2) << json;
  return {x, y};
}

void BackendTest::click_at(std::pair<int, int> point) {
  const auto [x, y] = point;
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view)), &origin_x, &origin_y);
  GtkAllocation at;
  gtk_widget_get_allocation(GTK_WIDGET(view), &at);
  if (!gtk_widget_get_has_window(GTK_WIDGET(view))) {
    origin_x += at.x;
    origin_y += at.y;
  }
  const std::string command = "xdotool mousemove " + std::to_string(origin_x + x) + " " +
                              std::to_string(origin_y + y) + " click 1";
  const int before = releases;
  gint status = 0;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr));
  ASSERT_EQ(status, 0) << command;
  ASSERT_TRUE(wait_until([&] { return releases > before; })) << "the click never reached the program";
}

}  // namespace backend_test
