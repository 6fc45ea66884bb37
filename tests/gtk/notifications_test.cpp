// Pages' notifications: the icon a page names is never fetched from another host, whichever way
// the notification reaches the engine.
#include "backend.hpp"

namespace {
using namespace backend_test;

// One site for the suite: the engine takes the notification permissions of its origins once.
struct Notifications : BackendTest {
  static inline LoopbackServer* site_server = nullptr;
  static inline LoopbackServer* elsewhere_server = nullptr;
  LoopbackServer& site = *site_server;
  LoopbackServer& elsewhere = *elsewhere_server;  // another host, whose images no notification may fetch

  static void SetUpTestSuite() {
    site_server = new LoopbackServer("127.0.0.1");
    elsewhere_server = new LoopbackServer("localhost");
    LoopbackServer& site = *site_server;
    LoopbackServer& elsewhere = *elsewhere_server;
    site.files["/"] = {"text/html", "<title>avisos</title><p>page</p>"};
    site.files["/sw.js"] = {"text/javascript", R"(
      addEventListener('message', (event) => {
        event.waitUntil(self.registration.showNotification('worker', { icon: event.data, image: event.data })
            .then(() => event.source.postMessage('shown'), (e) => event.source.postMessage('refused: ' + e)));
      });)"};
    elsewhere.files["/control"] = {"text/plain", "x"};
  }
  static void TearDownTestSuite() {
    delete site_server;
    delete elsewhere_server;
  }

  void open_site() {
    platform::WindowOptions options;
    options.on_permission = [](platform::App&, platform::Window&, const platform::PermissionRequest&,
                               std::function<void(bool)> answer) { answer(true); };
    options.on_permission_state = [](platform::App&, const platform::PermissionQuery&) {
      return platform::PermissionState::granted;
    };
    // The window's rules, as the program's are: the engine's "other" loads, a notification's
    // icon among them, go to the site only.
    options.document_filter = filter_allowing_only(site.origin);
    open(std::move(options), "");
    // As the program's service origins are: granted before any page asks (the engine asks again
    // for them at every page process's start, and a worker's notification is refused without).
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(site.origin.c_str());
    GList* allowed = g_list_prepend(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(webkit_web_view_get_context(view), allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(origin);
    webkit_web_view_load_uri(view, (site.origin + "/").c_str());
    ASSERT_TRUE(page_holds("document.title === 'avisos' && document.readyState === 'complete'"));
    run(R"(Notification.requestPermission().then((p) => { window.permission = p; });
           navigator.serviceWorker.onmessage = (e) => { window.worker_said = e.data; };
           navigator.serviceWorker.register('/sw.js').then(() => navigator.serviceWorker.ready)
               .then((r) => { window.registration = r; }, (e) => { window.registration = String(e); });)");
    ASSERT_TRUE(page_holds("window.permission === 'granted' && window.registration"));
    ASSERT_EQ(run("window.registration instanceof ServiceWorkerRegistration"), "true") << run("String(window.registration)");
  }
  // Whatever the page's notifications made the engine fetch has arrived once this has.
  void fetch_control() {
    run("fetch('" + elsewhere.origin + "/control', { mode: 'no-cors' })");
    ASSERT_TRUE(wait_until([&] { return elsewhere.asked.contains("/control"); }));
  }
};

TEST_F(Notifications, APagesRegistrationShowsItsNotificationWithoutItsImages) {
  open_site();
  const std::string icon = elsewhere.origin + "/page-icon.png";
  run("window.registration.showNotification('page', { icon: '" + icon + "', image: '" + icon + "', badge: '" + icon +
      "' }).then(() => { window.page_shown = true; }, (e) => { window.page_shown = String(e); })");
  ASSERT_TRUE(page_holds("window.page_shown", std::chrono::seconds(10)));
  EXPECT_EQ(run("window.page_shown"), "true");
  fetch_control();
  EXPECT_FALSE(elsewhere.asked.contains("/page-icon.png"));
}

TEST_F(Notifications, AServiceWorkersOwnNotificationFetchesNoImage) {
  open_site();
  run("window.registration.active.postMessage('" + elsewhere.origin + "/worker-icon.png')");
  ASSERT_TRUE(page_holds("window.worker_said"));
  EXPECT_EQ(run("window.worker_said"), "\"shown\"");
  fetch_control();
  EXPECT_FALSE(elsewhere.asked.contains("/worker-icon.png"));
}

// The engine's own constructor, reached around what the program's page script puts in its place.
TEST_F(Notifications, TheEnginesConstructorReachedAnotherWayFetchesNoImage) {
  open_site();
  const std::string icon = elsewhere.origin + "/constructor-icon.png";
  run("const Engines = Notification.prototype.constructor;"
      "const n = new Engines('page', { icon: '" + icon + "', image: '" + icon + "' });"
      "n.onshow = () => { window.constructor_shown = true; }; n.onerror = () => { window.constructor_shown = 'error'; };");
  ASSERT_TRUE(page_holds("window.constructor_shown"));
  EXPECT_EQ(run("window.constructor_shown"), "true");
  fetch_control();
  EXPECT_FALSE(elsewhere.asked.contains("/constructor-icon.png"));
}

}  // namespace
