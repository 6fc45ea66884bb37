#include "app/recovery.hpp"

#include <memory>

namespace app {
namespace {

// A page of the program's own, served under its asset origin.
bool da_origem(const std::string& origem, const std::string& endereco) {
  return endereco.size() > origem.size() && endereco.compare(0, origem.size(), origem) == 0 && endereco[origem.size()] == '/';
}

}  // namespace

platform::ProcessGoneHook recarregar_ou_avisar(std::string asset_origin, Relogio agora) {
  auto quedas = std::make_shared<core::Quedas>();
  return [quedas, origem = std::move(asset_origin), agora = std::move(agora)](
             platform::App&, platform::Window& janela, const std::string& endereco) {
    if (quedas->registrar(agora()) == core::Reacao::recarregar) {
      // The program's own pages (the start page waiting for its probe) come back in their own
      // history entry, so that Back never finds them. A service page is loaded by its address
      // instead: reloaded, a page that a form's post led to would be posted again.
      if (da_origem(origem, endereco))
        janela.reload();
      else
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
    // A failed load leaves the page before it shown. When that is one of the program's own (the
    // start page handing over, or the notice trying again), the notice takes over its history
    // entry; after a service page it comes next, as the page that failed would have.
    const std::string aviso = core::endereco_do_aviso(origem, motivo, endereco);
    if (da_origem(origem, janela.address()))
      janela.replace(aviso);
    else
      janela.load(aviso);
  };
}

void fechar_janela(platform::App&, platform::Window& janela, const std::string&) { janela.close(); }

}  // namespace app
