// When a page cannot be shown: the engine's process behind a web view ended, or a top-frame load
// failed; and the session-end signals, which end the program as its quit command does.
#include <glib-unix.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

// The page the window last showed: the top frame's document, or, before the first one
// committed, the address being opened.
std::string last_address(const WindowRecord& w) {
  if (!w.document_uri.empty()) return w.document_uri;
  if (w.view)
    if (const gchar* uri = webkit_web_view_get_uri(w.view)) return uri;
  return w.options.url;
}

// What the window's hooks are told once the engine's signal is over: a hook that loads a page or
// closes the window must not do so inside the emission that reported the trouble (WebKit still
// finishes the failed load after load-failed; a view must not be destroyed in its own signal).
struct Trouble {
  enum class Kind { process_gone, load_failed };
  std::weak_ptr<WindowRecord> window;
  Kind kind;
  std::string address;
  LoadFailure failure = LoadFailure::connection;
};

gboolean deliver_trouble(gpointer data) {
  const auto* t = static_cast<const Trouble*>(data);
  auto w = t->window.lock();
  if (!w || !w->view) return G_SOURCE_REMOVE;  // the window has gone meanwhile
  App app = app_of(*w);
  Window window(w);
  if (t->kind == Trouble::Kind::process_gone)
    w->options.on_process_gone(app, window, t->address);
  else
    w->options.on_load_failed(app, window, t->address, t->failure);
  return G_SOURCE_REMOVE;
}

void free_trouble(gpointer data) { delete static_cast<Trouble*>(data); }

void report_later(Trouble trouble) {
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver_trouble, new Trouble(std::move(trouble)), free_trouble);
}

// ---- The web process ended ---------------------------------------------------------------------
// WebKit reports a crash, a kill (the out-of-memory killer, a signal) and a process over its
// memory limit alike; the view keeps its last picture and answers nothing until it loads again.

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  WindowRecord* w = record_of(data);
  w->page_gone = true;
  if (!w->options.on_process_gone) return;
  report_later({w->self, Trouble::Kind::process_gone, last_address(*w)});
}

// ---- A top-frame load failed -------------------------------------------------------------------
// WebKitWebView's load-failed is the top frame's alone. Its default handler shows the engine's
// own error page in English; loads that were cancelled (WebKit's "Frame load interrupted" when a
// navigation is refused or becomes a download, a newer load, media handed to a player) are
// failures to the engine but not to the user, and show nothing. WebKitGTK 2.50 reports a
// connection that breaks off only until the page's first bytes are shown; after that the part
// that came stays on screen and the load counts as finished.

bool cancelled(const GError* error) {
  if (error->domain == WEBKIT_POLICY_ERROR) return true;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return true;
  if (g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) return true;
  return false;
}

void report_failure(const WindowRecord& w, const gchar* uri, LoadFailure kind) {
  report_later({w.self, Trouble::Kind::load_failed, uri ? uri : "", kind});
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer data) {
  WindowRecord* w = record_of(data);
  w->program_load = false;
  // The window's document filter stopped it: no failure, the navigation hook's matter.
  if (document_filter_blocked(*w, error, uri)) return TRUE;
  if (!w->options.on_load_failed) return FALSE;
  if (cancelled(error)) return TRUE;
  report_failure(*w, uri, error->domain == G_TLS_ERROR ? LoadFailure::tls : LoadFailure::connection);
  return TRUE;
}

// A refused certificate comes here instead; handled, it never reaches load-failed.
gboolean on_load_failed_with_tls_errors(WebKitWebView*, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                        gpointer data) {
  WindowRecord* w = record_of(data);
  if (!w->options.on_load_failed) return FALSE;
  report_failure(*w, uri, LoadFailure::tls);
  return TRUE;
}

// ---- Session-end signals -----------------------------------------------------------------------

struct SessionSignals {
  GApplication* application;
  guint sources[3] = {};
};

gboolean on_session_signal(gpointer data) {
  auto* s = static_cast<SessionSignals*>(data);
  // Once no source watches a signal, GLib gives it back its default action: a second signal
  // while the program ends stops it at once, even if the loop is held up.
  for (guint& id : s->sources) {
    if (id) g_source_remove(id);
    id = 0;
  }
  g_application_quit(s->application);
  return G_SOURCE_REMOVE;
}

}  // namespace

void recovery_attach(WindowRecord& w) {
  g_signal_connect(w.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &w);
  g_signal_connect(w.view, "load-failed", G_CALLBACK(on_load_failed), &w);
  g_signal_connect(w.view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors), &w);
}

void session_signals_attach(AppRecord& app) {
  if (!app.options.quit_on_session_signals) return;
  // Lives as long as the process, in static storage: once a signal came, no source points to it
  // any more, and a heap block would be a leak.
  static SessionSignals signal_sources;
  SessionSignals* s = &signal_sources;
  s->application = G_APPLICATION(app.application.get());
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  for (size_t i = 0; i < 3; ++i) s->sources[i] = g_unix_signal_add(signals[i], on_session_signal, s);
}

}  // namespace gtk

// ---- Window handle: loading and closing -------------------------------------------------------

void Window::load(const std::string& url) {
  auto w = record_.lock();
  if (!w || !w->view) return;
  // The program's own loads (a page again after a crash, the notice of a failed load) leave the
  // page without its question: the user did not ask to leave.
  w->program_load = true;
  webkit_web_view_load_uri(w->view, url.c_str());
}

// The engine has no load that takes over the current history entry; the page does, with
// location.replace, run in a script world of the window's own (pages do not see it).
void Window::replace(const std::string& url) {
  auto w = record_.lock();
  if (!w || !w->view) return;
  w->program_load = true;  // the program's own load, as in load()
  if (w->page_gone || w->document_uri.empty()) {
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
  w->program_load = true;  // the program's own load, as in load()
  if (webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(w->view)))
    webkit_web_view_reload(w->view);
  else
    webkit_web_view_load_uri(w->view, gtk::last_address(*w).c_str());
}

std::string Window::address() const {
  auto w = record_.lock();
  return w ? w->document_uri : std::string();
}

void Window::close() {
  if (auto w = record_.lock(); w && w->window) gtk_window_close(w->window);
}

}  // namespace platform
