/*
 * Builds the main window from the settings and the policy hooks, then calls the update check. A
 * window that cannot be built ends the setup with its error, before that call.
 */
#include "build_constants.hpp"
#include "policy/hooks.hpp"
#include "shell/desktop_object.hpp"
#include "shell/run.hpp"
#include "update/check.hpp"

namespace shell {

platform::Result<void> setup(platform::App& app) {
  const config::Settings& settings = app.settings();

  platform::WindowOptions main;
  main.label = std::string(config::main_window_label);
  main.url = settings.asset_origin + "/index.html";
  main.title = "Orvel Lumatra";
  main.center = true;
  main.inner_size = {1280.0, 820.0};
  main.min_inner_width = 900.0;
  main.min_inner_height = 600.0;
  main.zoom_hotkeys = true;
  // Goes to the top frame only, at document start, so it runs before the page's own scripts.
  main.top_frame_scripts = {desktop_object_script(settings.identity.version, build::platform_word)};
  main.on_navigation = policy::navigation_hook;
  main.on_new_window = policy::new_window_hook;
  main.on_download = policy::download_hook();
  main.on_permission = policy::permission_hook();
  main.desktop_notifications = true;

  // The options are moved away here, so every field has to be set above.
  platform::Result<platform::Window> window = app.build_window(std::move(main));
  if (!window) return std::unexpected(window.error());

  update::verificar_atualizacao(app);
  return {};
}

}  // namespace shell
