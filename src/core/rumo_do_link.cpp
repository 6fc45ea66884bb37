#include "core/rumo_do_link.hpp"

namespace core {

RumoDoLink rumo_do_link(const Url& url, const Configuracao& configuracao) {
  switch (rumo(url, {Pedido::navegacao, Quadro::topo, true}, configuracao)) {
    case Rumo::mostrar:
      return RumoDoLink::janela;
    case Rumo::descartar:
      return RumoDoLink::nenhum;
    case Rumo::entregar:
      break;
  }
  if (url.scheme == "mailto") return RumoDoLink::email;
  if (url.scheme == "tel") return RumoDoLink::telefone;
  if (url.scheme == "whatsapp") return RumoDoLink::mensagens;
  return RumoDoLink::navegador;
}

}  // namespace core
