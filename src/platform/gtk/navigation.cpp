// Navigations of a window's web view, from the decision to what becomes of them: the navigation
// hook asked before each one, its answer carried out (a load, a cancel, the address handed to the
// system), the answers that wait for the document filter, the top frame's loads and the address
// of the document it shows, and the program's own loads (Window::load, replace, reload).
//
// WebKit asks before every navigation of the top frame and of every sub-frame (NAVIGATION_ACTION;
// it cannot tell which frame), before a link or form with a new-window target (NEW_WINDOW_ACTION;
// ignoring it means "create" never comes), and for window.open through "create" alone. Where the
// hook's answer depends on the frame, the window's document filter decides, since it sees the
// frame in the page's process (platform/gtk/document_filter.cpp): the navigation goes ahead, a
// frame's document stops there silently, and the top frame's comes back as a load that failed
// with the engine's "blocked by a content blocker" error. The hook's answer for the top frame is
// kept until then and carried out when that failure comes; the hook is not asked again.
#include <algorithm>
#include <deque>

#include <nlohmann/json.hpp>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct NavigationState {
  // The address of the document in the top frame: set when a load commits and on same-document
  // navigations. While a load is pending (and across its redirects) the engine's own URI already
  // names the new address, but the old document still runs; the command bridge checks calls
  // against this one.
  std::string document_uri;
  std::uint64_t document_number = 0;  // counts the documents the top frame has shown
  bool load_pending = false;
  bool program_load = false;  // a load of Window::load is on its way: the page is left unasked
  bool page_gone = false;     // the page process ended and no page has committed since
  bool filter_active = false;  // the document filter is in the view's content manager

  // A navigation left to the document filter, with the hook's answer for the top frame.
  struct LeftToFilter {
    Navigation navigation;
    Route top;
  };
  // The latest ones, oldest first (frames' are stopped silently and never come back).
  std::deque<LeftToFilter> left_to_filter;
};

namespace {

// WebKit's error code for a load that a content rule blocked (kWKErrorCodeFrameLoadBlockedBy-
// ContentBlocker), in WebKitGTK 2.50's policy error domain, where it has no name of its own.
constexpr int blocked_by_content_rules = 104;

constexpr std::size_t left_to_filter_kept = 8;

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

// ---- The decision --------------------------------------------------------------------------------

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

// Carries out the hook's answer (`decision` is null when the load has already stopped): TRUE when
// the navigation was cancelled.
gboolean route_navigation(WindowRecord& w, WebKitPolicyDecision* decision, const std::string& uri, Route route) {
  if (route == Route::load) return FALSE;
  w.navigation->program_load = false;  // a refused load of the program's own leaves nothing to skip
  if (decision) webkit_policy_decision_ignore(decision);
  if (route == Route::hand_over) app_of(w).open_url(uri);
  return TRUE;
}

// The hook is asked about the top frame and about a frame: where the answers differ and the
// filter is there to tell them apart, the navigation goes ahead and the top frame's answer waits
// for the filter.
gboolean decide_navigation(WindowRecord* w, WebKitPolicyDecision* decision, WebKitNavigationAction* action) {
  NavigationState& n = *w->navigation;
  App app = app_of(*w);
  Navigation navigation{request_uri(action), Frame::top, by_the_user(action),
                        webkit_navigation_action_is_redirect(action) != FALSE, false};
  const Route top = w->options.on_navigation(app, navigation);
  navigation.frame = Frame::sub;
  const Route sub = w->options.on_navigation(app, navigation);
  if (top != sub && n.filter_active) {
    navigation.frame = Frame::top;
    n.left_to_filter.push_back({std::move(navigation), top});
    if (n.left_to_filter.size() > left_to_filter_kept) n.left_to_filter.pop_front();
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

// ---- The filter stopped a top-frame load ---------------------------------------------------------
// The engine names the failed load by the address it started with. A navigation left to the
// filter is that address; a redirect stopped on the way is the latest redirect left to it. (A
// frame's redirect left to the filter in between would be taken for it: the engine names no
// frame, so that race stays open.) A load stopped before the window heard of it (a redirect that
// never reached the decision) is the hook's to decide now, as blocked.

bool filter_blocked(WindowRecord& w, const GError* error, const gchar* uri) {
  if (error->domain != WEBKIT_POLICY_ERROR || error->code != blocked_by_content_rules) return false;
  if (!w.options.on_navigation || !uri) return true;
  const auto& left = w.navigation->left_to_filter;
  const auto same =
      std::find_if(left.rbegin(), left.rend(), [&](const auto& l) { return !l.navigation.redirect && l.navigation.url == uri; });
  const auto redirect = std::find_if(left.rbegin(), left.rend(), [](const auto& l) { return l.navigation.redirect; });
  const auto found = same != left.rend() ? same : redirect;
  std::string address = uri;
  Route route;
  if (found != left.rend()) {
    address = found->navigation.url;
    route = found->top;
  } else {
    App app = app_of(w);
    route = w.options.on_navigation(app, Navigation{uri, Frame::top, false, false, true});
  }
  w.navigation->left_to_filter.clear();
  // Nothing loads, whatever the answer was: the filter has the last word on documents.
  route_navigation(w, nullptr, address, route == Route::load ? Route::cancel : route);
  return true;
}

// ---- Page loads ----------------------------------------------------------------------------------

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  WindowRecord* w = record_of(data);
  NavigationState& n = *w->navigation;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      n.load_pending = true;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      n.load_pending = false;
      n.page_gone = false;
      n.program_load = false;
      ++n.document_number;
      const gchar* uri = webkit_web_view_get_uri(view);
      n.document_uri = uri ? uri : "";
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      n.load_pending = false;  // a load that never committed leaves the old document in place
      n.program_load = false;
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
  NavigationState& n = *record_of(data)->navigation;
  if (n.load_pending) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  n.document_uri = uri ? uri : "";
}

}  // namespace

void navigation_attach(WindowRecord& w) { w.navigation = std::make_shared<NavigationState>(); }

void navigation_attach_view(WindowRecord& w) {
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
  g_signal_connect(w.view, "create", G_CALLBACK(on_create), &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.view, "notify::uri", G_CALLBACK(on_uri_changed), &w);
}

void navigation_filter_active(WindowRecord& w) { w.navigation->filter_active = true; }

bool navigation_load_failed(WindowRecord& w, const GError* error, const gchar* uri) {
  w.navigation->program_load = false;
  return filter_blocked(w, error, uri);
}

void navigation_page_gone(WindowRecord& w) { w.navigation->page_gone = true; }

const std::string& document_address(const WindowRecord& w) { return w.navigation->document_uri; }
std::uint64_t document_number(const WindowRecord& w) { return w.navigation->document_number; }
bool program_load(const WindowRecord& w) { return w.navigation->program_load; }

std::string last_address(const WindowRecord& w) {
  if (!w.navigation->document_uri.empty()) return w.navigation->document_uri;
  if (w.view)
    if (const gchar* uri = webkit_web_view_get_uri(w.view)) return uri;
  return w.options.url;
}

}  // namespace gtk

// ---- Window handle: loading ----------------------------------------------------------------------

void Window::load(const std::string& url) {
  auto w = record_.lock();
  if (!w || !w->view) return;
  // The program's own loads (a page again after a crash, the notice of a failed load) leave the
  // page without its question: the user did not ask to leave.
  w->navigation->program_load = true;
  webkit_web_view_load_uri(w->view, url.c_str());
}

// The engine has no load that takes over the current history entry; the page does, with
// location.replace, run in a script world of the window's own (pages do not see it).
void Window::replace(const std::string& url) {
  auto w = record_.lock();
  if (!w || !w->view) return;
  gtk::NavigationState& n = *w->navigation;
  n.program_load = true;  // the program's own load, as in load()
  if (n.page_gone || n.document_uri.empty()) {
    webkit_web_view_load_uri(w->view, url.c_str());
    return;
  }
  const std::string script = "location.replace(" + nlohmann::json(url).dump() + ");";
  webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, "window-loads", nullptr, nullptr, nullptr, nullptr);
}

// After its process ended, the engine's reload starts a new one on the back-forward list's
// current entry, the page that was shown, in place (WebKitGTK 2.50); a navigation that was under
// way then is not repeated.
void Window::reload() {
  auto w = record_.lock();
  if (!w || !w->view) return;
  w->navigation->program_load = true;  // the program's own load, as in load()
  if (webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(w->view)))
    webkit_web_view_reload(w->view);
  else
    webkit_web_view_load_uri(w->view, gtk::last_address(*w).c_str());
}

std::string Window::address() const {
  auto w = record_.lock();
  return w ? w->navigation->document_uri : std::string();
}

}  // namespace platform
