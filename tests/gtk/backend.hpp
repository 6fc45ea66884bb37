#pragma once
// A real application and real windows of the GTK backend, in the test's own process: pages are
// loaded as data: documents, script runs in their view, and the main loop turns until what the
// test waits for holds. The hooks record what reaches them.
#include <gtest/gtest.h>

#include <libsoup/soup.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/gtk/internal.hpp"

namespace backend_test {

// The application of the whole test binary (a GtkApplication lives once per process).
platform::App& application();

// Turns the main loop until `done()` holds; false when `within` passed first. The deadline is
// generous: a busy machine only makes the wait longer, never the test wrong.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds within = std::chrono::seconds(30));
// Turns the main loop for what is pending now, and for what that brings, for about `time`.
void settle(std::chrono::milliseconds time);

// The address of a data: document holding `html`.
std::string page(const std::string& html);

// Content rules of the program's shape for a window whose site is `origin`: every document, and
// every load of the engine's "other" kind, is blocked but the site's and data:.
std::string filter_allowing_only(const std::string& origin);

// An HTTP server on the loopback, answering from a table of paths, that counts what it is asked.
struct LoopbackServer {
  SoupServer* server = soup_server_new(nullptr, nullptr);
  // path: content type and body; the type "redirect" answers 302 with the body as its Location
  std::map<std::string, std::pair<std::string, std::string>> files;
  std::map<std::string, int> asked;
  std::string origin;

  explicit LoopbackServer(const char* host) {
    soup_server_add_handler(
        server, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
          auto* self = static_cast<LoopbackServer*>(data);
          ++self->asked[path];
          const auto it = self->files.find(path);
          if (it == self->files.end()) {
            soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
            return;
          }
          if (it->second.first == "redirect") {
            soup_server_message_set_redirect(message, SOUP_STATUS_FOUND, it->second.second.c_str());
            return;
          }
          soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
          soup_server_message_set_response(message, it->second.first.c_str(), SOUP_MEMORY_COPY,
                                           it->second.second.data(), it->second.second.size());
        },
        this, nullptr);
    EXPECT_TRUE(soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
    GSList* uris = soup_server_get_uris(server);
    origin = std::string("http://") + host + ":" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~LoopbackServer() {
    soup_server_disconnect(server);
    g_object_unref(server);
  }
};

struct BackendTest : ::testing::Test {
  std::optional<platform::Window> window;
  WebKitWebView* view = nullptr;
  GtkWindow* toplevel = nullptr;

  // Builds a window (a label and title of the test's own) and waits until `html` has loaded.
  void open(platform::WindowOptions options, const std::string& html);
  void TearDown() override;

  // Runs `script` in the page's world and waits for its result, as JSON ("undefined" for none).
  std::string run(const std::string& script);
  // Waits until `script` gives true in the page.
  bool page_holds(const std::string& script, std::chrono::seconds within = std::chrono::seconds(30));
  // A click of the primary button at the centre of the page's element `selector`, from the
  // windowing system's pointer (XTEST), as a user's click arrives; returns once the toolkit has
  // handled it (the page may not have yet).
  void click(const std::string& selector);
  // The same in two steps, for a page that cannot answer while the click is made (its dialog is
  // up): the element's centre in the view, and a click there.
  std::pair<int, int> point_of(const std::string& selector);
  void click_at(std::pair<int, int> point);
};

}  // namespace backend_test
