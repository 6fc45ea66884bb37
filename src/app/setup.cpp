#include "app/run.hpp"

#include "app/page_dialogs.hpp"
#include "app/equipar_janela.hpp"
#include "app/ganchos.hpp"
#include "app/recovery.hpp"
#include "app/verificar_atualizacao.hpp"
#include "core/objeto_desktop.hpp"
#include "core/navegacao.hpp"

namespace app {

platform::Result<void> setup(platform::App& app, const core::Settings& settings) {
  platform::WindowOptions main;
  main.label = std::string(core::main_window_label);
  main.url = settings.asset_origin + "/index.html";
  main.title = settings.main_window_title;
  main.center = true;
  main.inner_size = {1280.0, 820.0};
  main.min_inner_width = 900.0;
  main.min_inner_height = 600.0;
  main.zoom_hotkeys = true;
  equipar_janela(main, core::KeySet::main, settings);
  main.top_frame_scripts = {core::desktop_object_script(settings.identity.version, settings.platform_word)};
  main.on_navigation = navigation_hook;
  main.document_filter = core::filtro_de_documentos();
  main.on_new_window = new_window_hook;
  main.on_download = download_hook(settings);
  PermissionHooks permissions = permission_hooks();
  main.on_permission = std::move(permissions.request);
  main.on_permission_state = std::move(permissions.state);
  main.desktop_notifications = true;
  main.on_process_gone = recarregar_ou_avisar(settings.asset_origin);
  main.on_load_failed = avisar_falha_de_carga(settings.asset_origin);
  main.on_page_dialog = dialogos_da_pagina(settings.identity.product_name);

  platform::Result<platform::Window> window = app.build_window(std::move(main));
  if (!window) return std::unexpected(window.error());

  verificar_atualizacao(app, settings);
  return {};
}

}  // namespace app
