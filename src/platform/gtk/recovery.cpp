// When a page cannot be shown: the engine's process behind a web view ended, or a top-frame load
// failed.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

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
  navigation_page_gone(*w);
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
  // The window's document filter stopped it: no failure, the navigation's matter.
  if (navigation_load_failed(*w, error, uri)) return TRUE;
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

}  // namespace

void recovery_attach(WindowRecord& w) {
  g_signal_connect(w.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &w);
  g_signal_connect(w.view, "load-failed", G_CALLBACK(on_load_failed), &w);
  g_signal_connect(w.view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors), &w);
}

}  // namespace gtk
}  // namespace platform
