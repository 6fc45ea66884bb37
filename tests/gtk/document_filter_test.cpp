// The window's document filter: where the navigation hook answers differently for the top frame
// and a frame, the engine's content rules stop the document, and a stopped top-frame load comes
// back to the hook as blocked.
#include "backend.hpp"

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
  std::vector<platform::Navigation> blocked;  // what the hook heard as blocked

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
    // Another site's document: the top frame would hand it over, a frame shows nothing.
    options.on_navigation = [this](platform::App&, const platform::Navigation& n) {
      if (n.url.starts_with("data:") || n.url.starts_with(site.origin + "/")) return platform::Route::load;
      if (n.blocked) {
        blocked.push_back(n);
        return platform::Route::cancel;
      }
      return n.frame == platform::Frame::top ? platform::Route::hand_over : platform::Route::cancel;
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

TEST_F(DocumentFilter, AFrameOfAnotherSiteLoadsNothingAndTheSitesOwnFrameLoads) {
  EXPECT_TRUE(site.asked.contains("/framed"));
  EXPECT_FALSE(elsewhere.asked.contains("/framed"));
  EXPECT_TRUE(blocked.empty()) << blocked.front().url;
}

TEST_F(DocumentFilter, TheTopFramesLoadOfAnotherSiteComesBackToTheHookAsBlocked) {
  struct Case {
    const char* link;
    const char* url;  // on the other site
    bool redirect;
  } cases[] = {{"away", "/page", false}, {"redirect", "/redirected", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    blocked.clear();
    run(std::string("document.getElementById('") + c.link + "').click()");
    ASSERT_TRUE(wait_until([&] { return !blocked.empty(); }));
    EXPECT_EQ(blocked.front().url, elsewhere.origin + c.url);
    EXPECT_EQ(blocked.front().frame, platform::Frame::top);
    EXPECT_EQ(blocked.front().redirect, c.redirect);
    EXPECT_EQ(blocked.size(), 1u);
    EXPECT_FALSE(elsewhere.asked.contains(c.url)) << "the other site was asked for its page";
    EXPECT_EQ(run("document.title"), "\"site\"");
  }
}

}  // namespace
