#include "core/destino_do_link.hpp"

namespace core {

DestinoDoLink destino_do_link(const Url& url, const NavigationNames& names) {
  switch (rumo(url, {Pedido::navegacao, Quadro::topo, true}, names)) {
    case Rumo::mostrar:
      return DestinoDoLink::janela;
    case Rumo::descartar:
      return DestinoDoLink::nenhum;
    case Rumo::entregar:
      break;
  }
  if (url.scheme == "mailto") return DestinoDoLink::email;
  if (url.scheme == "tel") return DestinoDoLink::telefone;
  if (url.scheme == "whatsapp") return DestinoDoLink::mensagens;
  return DestinoDoLink::navegador;
}

}  // namespace core
