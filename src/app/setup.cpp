#include "core/build_constants.hpp"
#include "app/hooks.hpp"
#include "core/desktop_object.hpp"
#include "app/run.hpp"
#include "app/update_check.hpp"

namespace app {

platform::Result<void> setup(platform::App& app) {
  const core::Settings& settings = app.settings();

  platform::WindowOptions main;
  main.label = std::string(core::main_window_label);
  main.url = settings.asset_origin + "/index.html";
  main.title = "Orvel Lumatra";
  main.center = true;
  main.inner_size = {1280.0, 820.0};
  main.min_inner_width = 900.0;
  main.min_inner_height = 600.0;
  main.zoom_hotkeys = true;
  main.top_frame_scripts = {core::desktop_object_script(settings.identity.version, build::platform_word)};
  main.on_navigation = navigation_hook;
  main.on_new_window = app::new_window_hook;
  main.on_download = app::download_hook();

  platform::Result<platform::Window> window = app.build_window(std::move(main));
  if (!window) return std::unexpected(window.error());

  app::verificar_atualizacao(app);
  return {};
}

}  // namespace app
