// Rendering that fits the machine: the facts are gathered at start from the environment and
// /dev/dri alone (a directory listing and a symlink per render node: 0.1 ms measured; no
// GL library is loaded and no GL context is made), and the rule in core/rendering decides.
#include <array>
#include <cstdio>

#include "platform/gtk/internal.hpp"
#include "core/rendering.hpp"

namespace platform {
namespace gtk {
namespace {

// Switches for software-only machines, the engine's and the toolkit's. The hardware-acceleration
// policy of a web view's settings alone keeps pages off the GL compositor, but the engine (2.50)
// still sets up EGL in the UI process (Mesa's llvmpipe: 30-90 ms here) before it starts the first
// web process; with WEBKIT_DISABLE_COMPOSITING_MODE it skips that, and the web process starts that
// much earlier. WEBKIT_DISABLE_DMABUF_RENDERER drops the UI side of the compositor's buffer
// hand-over as well (2 MiB). GDK_GL=disable stops GDK from loading GLX only to rank its X11
// visuals. The engine still asks EGL for the machine's render device, and so loads Mesa (and the
// LLVM it links, about 20 MiB) in the UI process; naming a device that cannot exist
// (WEBKIT_WEB_RENDER_DEVICE_FILE) would spare that, but WebKitGTK 2.50.6 then gives pages neither
// a dark prefers-color-scheme nor prefers-contrast "more", whatever the desktop says (checked
// with a bare view: a nonexistent path and /dev/zero alike). Only the ones the user has not set
// are ours.
struct Switch {
  const char* name;
  const char* value;
};
constexpr std::array<Switch, 3> switches{{{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
                                          {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                                          {"GDK_GL", "disable"}}};
std::array<bool, switches.size()> ours{};

std::optional<std::string> env(const char* name) {
  const char* v = g_getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

core::RenderingFacts probe() {
  core::RenderingFacts facts;
  facts.forced = env(core::rendering_variable);
  facts.libgl_always_software = env("LIBGL_ALWAYS_SOFTWARE");
  facts.gallium_driver = env("GALLIUM_DRIVER");
  if (GDir* dir = g_dir_open("/dev/dri", 0, nullptr)) {
    while (const gchar* name = g_dir_read_name(dir)) {
      if (!g_str_has_prefix(name, "renderD")) continue;
      GCharPtr link(g_strdup_printf("/sys/class/drm/%s/device/driver", name));
      GCharPtr target(g_file_read_link(link.get(), nullptr));
      GCharPtr driver(target ? g_path_get_basename(target.get()) : g_strdup(""));
      facts.render_node_drivers.emplace_back(driver.get());
    }
    g_dir_close(dir);
  }
  return facts;
}

}  // namespace

bool prepare_rendering() {
  const core::RenderingChoice choice = core::choose_rendering(probe());
  if (!choice.warning.empty()) std::fprintf(stderr, "%s\n", choice.warning.c_str());
  g_debug("rendering: %s", choice.reason.c_str());
  if (choice.acceleration != core::Acceleration::never) return false;
  // Before any thread of the engine or the toolkit exists: setenv is safe only then.
  for (size_t i = 0; i < switches.size(); ++i) {
    if (g_getenv(switches[i].name)) continue;
    g_setenv(switches[i].name, switches[i].value, TRUE);
    ours[i] = true;
  }
  return true;
}

void forget_rendering_switch(GAppLaunchContext* context) {
  // Programs the user's addresses and files are handed to choose their own rendering.
  for (size_t i = 0; i < switches.size(); ++i)
    if (ours[i]) g_app_launch_context_unsetenv(context, switches[i].name);
}

}  // namespace gtk
}  // namespace platform
