// The window's document filter: where the navigation hook answers differently for the top frame
// and a frame, the engine's content rules stop the document, and the answer for the top frame is
// carried out when its load is stopped, without asking the hook again.
#include "backend.hpp"

#include <algorithm>

namespace {
using namespace backend_test;

// The engine's compiled rules in the program's cache folder.
int compiled_filters() {
  gchar* dir = g_build_filename(g_get_user_cache_dir(), "br.com.orvellumatra.backendtests", "content-filters", nullptr);
  int n = 0;
  if (GDir* d = g_dir_open(dir, 0, nullptr)) {
    while (g_dir_read_name(d)) ++n;
    g_dir_close(d);
  }
  g_free(dir);
  return n;
}

// One pair of sites for the suite, so that every window has the same rules, compiled once.
struct DocumentFilter : BackendTest {
  static inline LoopbackServer* site_server = nullptr;
  static inline LoopbackServer* elsewhere_server = nullptr;
  static inline bool compiled = false;
  LoopbackServer& site = *site_server;
  LoopbackServer& elsewhere = *elsewhere_server;
  std::vector<platform::Navigation> asked;  // what the hook heard

  static void SetUpTestSuite() {
    site_server = new LoopbackServer("127.0.0.1");
    elsewhere_server = new LoopbackServer("localhost");
  }
  static void TearDownTestSuite() {
    delete site_server;
    delete elsewhere_server;
  }

  void SetUp() override {
    site.asked.clear();
    elsewhere.asked.clear();
    site.files["/"] = {"text/html", R"(<title>site</title>
      <iframe id=own src="/framed"></iframe><iframe id=other src=")" + elsewhere.origin + R"(/framed"></iframe>
      <a id=away href=")" + elsewhere.origin + R"(/page">away</a><a id=redirect href="/to-elsewhere">redirect</a>)"};
    site.files["/framed"] = {"text/html", "framed"};
    site.files["/to-elsewhere"] = {"redirect", elsewhere.origin + "/redirected"};
    elsewhere.files["/framed"] = {"text/html", "framed"};
    elsewhere.files["/page"] = {"text/html", "<title>elsewhere</title>"};
    elsewhere.files["/redirected"] = {"text/html", "<title>elsewhere</title>"};

    platform::WindowOptions options;
    options.document_filter = filter_allowing_only(site.origin);
    // Another site's document: the answers differ by frame, so the filter decides (the top
    // frame's is cancelled rather than handed over, which would need the opener).
    options.on_navigation = [this](platform::App&, const platform::Navigation& n) {
      asked.push_back(n);
      if (n.url.starts_with("data:") || n.url.starts_with(site.origin + "/")) return platform::Route::load;
      return n.frame == platform::Frame::top ? platform::Route::cancel : platform::Route::load;
    };
    const int before = compiled_filters();
    open(std::move(options), "");
    // The rules are compiled once per text, and the window takes them when they are ready: the
    // engine has written them, and the loop has run their callback since.
    if (!compiled) {
      ASSERT_TRUE(wait_until([&] { return compiled_filters() > before; }));
      ASSERT_TRUE(page_holds("true"));
      compiled = true;
    }
    webkit_web_view_load_uri(view, (site.origin + "/").c_str());
    ASSERT_TRUE(page_holds("document.title === 'site' && document.readyState === 'complete'"));
  }
};

// How often the hook heard of `url` for the frame, and as blocked.
struct Heard {
  long top = 0, sub = 0, blocked = 0;
};
Heard heard(const std::vector<platform::Navigation>& asked, const std::string& url) {
  Heard h;
  for (const platform::Navigation& n : asked) {
    if (n.url != url) continue;
    ++(n.frame == platform::Frame::top ? h.top : h.sub);
    h.blocked += n.blocked;
  }
  return h;
}

TEST_F(DocumentFilter, AFrameOfAnotherSiteLoadsNothingAndTheSitesOwnFrameLoads) {
  EXPECT_TRUE(site.asked.contains("/framed"));
  EXPECT_FALSE(elsewhere.asked.contains("/framed"));
  EXPECT_EQ(heard(asked, elsewhere.origin + "/framed").blocked, 0);
}

// The top frame's answer was given when the navigation was decided; the stopped load carries it
// out, and the hook hears of the navigation once for each frame, never again as blocked.
TEST_F(DocumentFilter, TheTopFramesLoadOfAnotherSiteStopsAndTheHookIsAskedOnce) {
  struct Case {
    const char* link;
    const char* url;  // on the other site
    bool redirect;
  } cases[] = {{"away", "/page", false}, {"redirect", "/redirected", true}};
  std::vector<WebKitLoadEvent> events;
  const gulong handler = g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer data) {
                                            static_cast<std::vector<WebKitLoadEvent>*>(data)->push_back(e);
                                          }),
                                          &events);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    asked.clear();
    events.clear();
    run(std::string("document.getElementById('") + c.link + "').click()");
    // The load that the click started has ended (a late end of the page's own load comes first).
    ASSERT_TRUE(wait_until([&] {
      const auto started = std::find(events.begin(), events.end(), WEBKIT_LOAD_STARTED);
      return std::find(started, events.end(), WEBKIT_LOAD_FINISHED) != events.end();
    }));
    const std::string url = elsewhere.origin + c.url;
    const Heard h = heard(asked, url);
    EXPECT_EQ(h.top, 1);
    EXPECT_EQ(h.sub, 1);
    EXPECT_EQ(h.blocked, 0);
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(),
                            [&](const platform::Navigation& n) { return n.url != url || n.redirect == c.redirect; }));
    EXPECT_FALSE(elsewhere.asked.contains(c.url)) << "the other site was asked for its page";
    EXPECT_EQ(run("document.title"), "\"site\"");
  }
  g_signal_handler_disconnect(view, handler);
}

}  // namespace
