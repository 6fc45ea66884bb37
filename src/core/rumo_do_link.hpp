#pragma once
// Where a link of a page leads, as the window tells the user before it is followed: it follows
// the one navigation rule (core::rumo) for a click in the window's top frame.
#include "core/configuracao.hpp"
#include "core/navegacao.hpp"
#include "core/url.hpp"

namespace core {

enum class RumoDoLink {
  janela,     // shown in the window
  navegador,  // handed to the default browser
  email,      // mailto:
  telefone,   // tel:
  mensagens,  // whatsapp:
  nenhum,     // dropped: nothing happens, nothing is said of it
};

RumoDoLink rumo_do_link(const Url& url, const Configuracao& configuracao);

}  // namespace core
