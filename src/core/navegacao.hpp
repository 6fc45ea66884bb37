#pragma once
// Which addresses a window may show, and what becomes of every address that leaves the program.
// The rules read only the normalised scheme and host of a URL as split by parse_url, and compare
// them with the asset scheme and the service's hosts of the settings record.
#include <string>
#include <string_view>

#include "core/configuracao.hpp"
#include "core/url.hpp"

namespace core {

// True when the address may be shown inside a window of the program: the embedded pages under
// the asset scheme, about:, blob: and data:, and the service's pages (pagina_do_servico, any
// port). The program serves its pages under the asset scheme only: no http(s) address of a local
// host is one of them.
bool navegacao_permitida(const Url& url, const Configuracao& configuracao);

// True when the address is one the system is asked to open (browser, mail, telephone,
// messaging): exactly the schemes tel, http, https, mailto and whatsapp.
bool entregue_ao_sistema(const Url& url);

// ---- The one rule for every address that leaves ----------------------------------------------

// What asks for the address.
enum class Pedido {
  navegacao,    // a navigation of a window's view: a link, a form, a script, a redirect, a menu item
  nova_janela,  // a page asked for a new window (a link with a new-window target, window.open)
  atualizacao,  // the update offer's "Baixar agora"
};

// Which frame of the page navigates.
enum class Quadro { topo, subquadro };

struct Saida {
  Pedido pedido = Pedido::navegacao;
  Quadro quadro = Quadro::topo;
  bool gesto = false;  // a click or a key of the user is behind it
};

enum class Rumo {
  mostrar,   // loads in the window
  entregar,  // cancelled and handed to the system's default handler
  descartar, // cancelled; nothing else happens
};

// Navigations: what the window shows stays; a refused address is handed over when the system
// knows its scheme, except that a frame's refused navigation with no click of the user inside
// it (an embedded map, video or widget) is dropped. New windows never open: handed over or
// dropped by the scheme alone. The update offer hands over http(s) addresses only.
Rumo rumo(const Url& url, Saida saida, const Configuracao& configuracao);

// The same in-window rule as a content rule list in the engine's JSON form: every document
// (top frame or frame) is blocked unless navegacao_permitida would show its address. So are the
// engine's loads of no other kind ("other": the icon and image of a notification, whether made by
// a page or a service worker, an EventSource, a worker's importScripts, a beacon): a page cannot
// have the engine fetch them from another host, whichever way it reaches the engine.
std::string filtro_de_documentos(const Configuracao& configuracao);

}  // namespace core
