#include "app/recuperacao.hpp"

#include <memory>

namespace app {

platform::ProcessGoneHook recarregar_ou_avisar(std::string asset_origin, Relogio agora) {
  auto quedas = std::make_shared<core::Quedas>();
  return [quedas, origem = std::move(asset_origin), agora = std::move(agora)](
             platform::App&, platform::Window& janela, const std::string& endereco) {
    if (quedas->registrar(agora()) == core::Reacao::recarregar) {
      // Loaded by its address, not reloaded: a reload would repeat the navigation that was under
      // way when the process ended (the one that may have ended it), or post a form again.
      janela.load(endereco);
      return;
    }
    janela.load(core::endereco_do_aviso(origem, core::Motivo::queda, endereco));
  };
}

platform::LoadFailedHook avisar_falha_de_carga(std::string asset_origin) {
  return [origem = std::move(asset_origin)](platform::App&, platform::Window& janela, const std::string& endereco,
                                             platform::LoadFailure falha) {
    const core::Motivo motivo = falha == platform::LoadFailure::tls ? core::Motivo::seguranca : core::Motivo::conexao;
    janela.load(core::endereco_do_aviso(origem, motivo, endereco));
  };
}

void fechar_janela(platform::App&, platform::Window& janela, const std::string&) { janela.close(); }

}  // namespace app
