// The session-end signals (SIGTERM, SIGHUP, SIGINT), which end the program as its quit command
// does.
#include <glib-unix.h>

#include <csignal>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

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
}  // namespace platform
