#include "app/ganchos.hpp"

#include "core/navegacao.hpp"

namespace app {

void abrir_externo(platform::App& app, const core::Url& url) {
  if (core::entregue_ao_sistema(url)) app.open_url(url.text);
}

namespace {

platform::Route rota(const core::Configuracao& configuracao, const platform::Navigation& navigation) {
  const std::optional<core::Url> url = core::parse_url(navigation.url);
  // The engine hands over absolute, serialised URLs; one that cannot be read is not loaded.
  if (!url) return platform::Route::cancel;
  const core::Saida saida{core::Pedido::navegacao,
                          navigation.frame == platform::Frame::top ? core::Quadro::topo : core::Quadro::subquadro,
                          navigation.user_gesture};
  switch (core::rumo(*url, saida, configuracao)) {
    case core::Rumo::mostrar:
      // A document that the window's filter stopped never loads, whatever the rule says.
      return navigation.blocked ? platform::Route::cancel : platform::Route::load;
    case core::Rumo::entregar:
      return platform::Route::hand_over;
    case core::Rumo::descartar:
      return platform::Route::cancel;
  }
  return platform::Route::cancel;
}

}  // namespace

platform::NavigationHook ao_navegar(const core::Configuracao& configuracao) {
  return [configuracao = std::make_shared<const core::Configuracao>(configuracao)](
             platform::App&, const platform::Navigation& navigation) { return rota(*configuracao, navigation); };
}

platform::NewWindowHook ao_pedir_janela(const core::Configuracao& configuracao) {
  return [configuracao = std::make_shared<const core::Configuracao>(configuracao)](platform::App& app,
                                                                                   const std::string& address) {
    const std::optional<core::Url> url = core::parse_url(address);
    if (url && core::rumo(*url, {core::Pedido::nova_janela}, *configuracao) == core::Rumo::entregar)
      abrir_externo(app, *url);
  };
}

}  // namespace app
