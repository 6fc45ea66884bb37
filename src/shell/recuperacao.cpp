/*
 * Chooses what a window loads after its page process ended or a load failed: the lost address
 * again, or a notice page built from the reason and that address.
 */
#include "shell/recuperacao.hpp"

#include <memory>

namespace shell {

platform::ProcessGoneHook recarregar_ou_avisar(Relogio agora) {
  // Shared, because a std::function can be copied: every copy of the hook must count the same
  // crashes.
  auto quedas = std::make_shared<Quedas>();
  return [quedas, agora = std::move(agora)](platform::App& app, platform::Window& janela, const std::string& endereco) {
    if (quedas->registrar(agora()) == Reacao::recarregar) {
      janela.load(endereco);
      return;
    }
    janela.load(endereco_do_aviso(app.settings().asset_origin, Motivo::queda, endereco));
  };
}

void avisar_falha_de_carga(platform::App& app, platform::Window& janela, const std::string& endereco,
                           platform::LoadFailure falha) {
  const Motivo motivo = falha == platform::LoadFailure::tls ? Motivo::seguranca : Motivo::conexao;
  janela.load(endereco_do_aviso(app.settings().asset_origin, motivo, endereco));
}

void fechar_janela(platform::App&, platform::Window& janela, const std::string&) { janela.close(); }

}  // namespace shell
