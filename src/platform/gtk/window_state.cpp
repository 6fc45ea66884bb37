// Window-state persistence: the saved state of every window, read once when the application is
// built, put on each window before it is first shown, kept current from the window's configure,
// state and delete events, and written once when the application shuts down.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/window_state.hpp"
#include "platform/gtk/internal.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform {

namespace ws = core::window_state;

struct WindowStateStore {
  std::string path;
  ws::Entries entries;
  // Labels whose entry holds a real position: read from the file, or seen on screen in this run.
  std::map<std::string, bool, std::less<>> placed;
};

namespace gtk {
namespace {

// A larger file is no state file of ours: it counts as none (and is replaced at exit).
constexpr size_t max_file_size = size_t{16} * 1024 * 1024;

// The file's bytes, or nothing when it is missing, unreadable, not a regular file (a FIFO would
// block the start, a device would never end) or implausibly large.
std::string read_state_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) g_debug("window state: cannot open %s: %s", path.c_str(), g_strerror(errno));
    return {};
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= max_file_size) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        g_debug("window state: cannot read %s: %s", path.c_str(), g_strerror(errno));
        text.clear();
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > max_file_size) {
        g_debug("window state: %s grew past %zu bytes; not read", path.c_str(), max_file_size);
        text.clear();
        break;
      }
    }
  } else {
    g_debug("window state: %s is no regular file of at most %zu bytes; not read", path.c_str(), max_file_size);
  }
  ::close(fd);
  return text;
}

std::vector<ws::Rect> monitors_of(GtkWidget* widget) {
  std::vector<ws::Rect> rects;
  GdkDisplay* display = gtk_widget_get_display(widget);
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (!monitor) continue;
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    const int64_t s = gdk_monitor_get_scale_factor(monitor);
    rects.push_back({g.x * s, g.y * s, g.width * s, g.height * s});
  }
  return rects;
}

// What the window shows now, apart from its position.
ws::Facts facts_of(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  const int64_t scale = gtk_widget_get_scale_factor(widget);

  ws::Facts f;
  f.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  f.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  f.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  f.decorated = gtk_window_get_decorated(window);
  f.visible = gtk_widget_get_visible(widget);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  f.width = width * scale;
  f.height = height * scale;
  return f;
}

// The outer position, from a configure event: where the window manager says the window is.
// The frame's origin counts only while the frame holds the window; window managers move and
// shrink the frame on its own while they animate a minimize or a restore, and a position taken
// then would be neither where the window was nor where it will be. (Other events tell no
// position: before the first configure event the window is not placed yet.)
std::optional<ws::Point> position_of(GtkWindow* window, const GdkEventConfigure& event) {
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk || !gtk_widget_get_mapped(widget) || !can_position(widget)) return std::nullopt;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  const bool holds = frame.x <= event.x && frame.y <= event.y && event.x + event.width <= frame.x + frame.width &&
                     event.y + event.height <= frame.y + frame.height;
  if (!holds) return std::nullopt;
  const int64_t scale = gtk_widget_get_scale_factor(widget);
  return ws::Point{frame.x * scale, frame.y * scale};
}

WindowStateStore* store_of(const WindowRecord& w) {
  auto app = w.app.lock();
  return app ? app->window_state.get() : nullptr;
}

void take(WindowRecord& w, std::optional<ws::Point> position = std::nullopt) {
  WindowStateStore* store = store_of(w);
  if (!store || !w.window) return;
  ws::Facts now = facts_of(w.window);
  now.position = position;
  bool& placed = store->placed[w.options.label];
  ws::Entry& entry = store->entries[w.options.label];
  entry = ws::record(entry, now, placed);
  if (now.position) placed = true;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* w = static_cast<WindowRecord*>(data);
  if (w->window) take(*w, position_of(w->window, *event));
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer data) {
  take(*static_cast<WindowRecord*>(data));
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  take(*static_cast<WindowRecord*>(data));
  return FALSE;
}

}  // namespace

bool can_position(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
  (void)widget;
  return false;
#endif
}

void window_state_load(AppRecord& app, const std::string& folder) {
  auto store = std::make_shared<WindowStateStore>();
  const std::string name = app.options.window_state.value_or(WindowStateOptions{}).file_name;
  GCharPtr path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
  store->path = path.get();
  store->entries = ws::parse(read_state_file(store->path));
  for (const auto& [label, entry] : store->entries) store->placed.emplace(label, true);
  app.window_state = std::move(store);
}

void window_state_attach(AppRecord& app, WindowRecord& w) {
  WindowStateStore* store = app.window_state.get();
  if (!store || !w.window) return;
  GtkWidget* widget = GTK_WIDGET(w.window);

  if (const auto it = store->entries.find(w.options.label); it != store->entries.end()) {
    const std::vector<ws::Rect> monitors = monitors_of(widget);
    const ws::Restore r =
        ws::restore(it->second, gtk_widget_get_scale_factor(widget), can_position(widget), monitors);
    if (r.size) gtk_window_set_default_size(w.window, r.size->first, r.size->second);
    if (r.position) {
      gtk_window_set_position(w.window, GTK_WIN_POS_NONE);
      gtk_window_move(w.window, r.position->first, r.position->second);
    }
    gtk_window_set_decorated(w.window, r.decorated);
    if (r.maximized) gtk_window_maximize(w.window);
    if (r.fullscreen) gtk_window_fullscreen(w.window);
    store->placed.try_emplace(w.options.label, true);
  } else {
    // A window never seen before: its entry starts with what its creator asked for; the first
    // configure event on screen brings the real geometry.
    store->entries[w.options.label] = ws::record(ws::Entry{}, facts_of(w.window), false);
    store->placed[w.options.label] = false;
  }

  WindowRecord* raw = &w;  // the window keeps its WindowRecord alive for as long as it exists
  g_signal_connect(w.window, "configure-event", G_CALLBACK(on_configure), raw);
  g_signal_connect(w.window, "window-state-event", G_CALLBACK(on_window_state), raw);
  g_signal_connect(w.window, "delete-event", G_CALLBACK(on_delete), raw);
}

void window_state_save(AppRecord& app) {
  WindowStateStore* store = app.window_state.get();
  if (!store) return;
  for (const auto& [label, w] : app.windows) {
    if (w && w->window) take(*w);
  }
  const std::string text = ws::serialize(store->entries);
  // g_file_set_contents writes a temporary file beside the target and renames it over the old
  // one: a crash or a full disk leaves the previous file as it was. A failure loses this run's
  // state and nothing else; it is not reported to the user.
  GCharPtr folder(g_path_get_dirname(store->path.c_str()));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0)
    g_debug("window state: cannot make %s: %s", folder.get(), g_strerror(errno));
  ErrorOut error;
  if (!g_file_set_contents(store->path.c_str(), text.data(), static_cast<gssize>(text.size()), error.ptr()))
    g_debug("window state: not written: %s", error.message());
}

}  // namespace gtk
}  // namespace platform
