#include "app/run.hpp"

#include "app/authentication.hpp"
#include "app/page_dialogs.hpp"
#include "app/equipar_janela.hpp"
#include "app/ganchos.hpp"
#include "app/recovery.hpp"
#include "app/senhas.hpp"
#include "app/verificar_atualizacao.hpp"
#include "core/objeto_desktop.hpp"
#include "core/navegacao.hpp"

namespace app {

platform::Result<void> setup(platform::App& app, const core::Configuracao& configuracao) {
  platform::WindowOptions main;
  main.label = std::string(core::rotulo_principal);
  main.url = configuracao.origem_local + "/index.html";
  main.title = configuracao.titulo_da_janela_principal;
  main.center = true;
  main.inner_size = {1280.0, 820.0};
  main.min_inner_width = 900.0;
  main.min_inner_height = 600.0;
  main.zoom_hotkeys = true;
  equipar_janela(main, core::KeySet::main, configuracao);
  main.top_frame_scripts = {core::script_do_objeto_desktop(configuracao.identidade.version, configuracao.palavra_do_sistema)};
  main.on_navigation = ao_navegar(configuracao);
  main.document_filter = core::filtro_de_documentos(configuracao);
  main.on_new_window = ao_pedir_janela(configuracao);
  main.on_download = gancho_de_downloads(configuracao);
  GanchosDePermissao permissions = ganchos_de_permissao(configuracao);
  main.on_permission = std::move(permissions.request);
  main.on_permission_state = std::move(permissions.state);
  main.files_from_desktop = true;
  main.on_process_gone = reload_or_notice(configuracao.origem_local);
  main.on_load_failed = notice_on_load_failure(configuracao.origem_local);
  main.on_page_dialog = page_dialog_hook(configuracao.identidade.product_name);
  main.load_progress = true;
  main.on_authentication = authentication_hook();
  GanchosDeSenhas senhas = ganchos_de_senhas(configuracao);
  main.on_credentials_submitted = std::move(senhas.ao_enviar);
  main.on_sign_in_form = std::move(senhas.ao_mostrar_formulario);

  platform::Result<platform::Window> window = app.build_window(std::move(main));
  if (!window) return std::unexpected(window.error());

  verificar_atualizacao(app, configuracao);
  return {};
}

}  // namespace app
