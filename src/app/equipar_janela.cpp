#include "app/equipar_janela.hpp"

#include <optional>
#include <string>

#include "core/context_menu.hpp"
#include "core/rumo_do_link.hpp"
#include "core/textos.hpp"

namespace app {
namespace {

// What the window says of a link: its address, and where it goes when that is not the window;
// nothing for one that the program drops.
std::string texto_do_link(const core::Configuracao& configuracao, const std::string& endereco) {
  namespace t = core::textos;
  const std::optional<core::Url> url = core::parse_url(endereco);
  if (!url) return {};
  const auto sai = [&endereco](std::string_view modelo) { return t::preencher(modelo, {{"endereco", endereco}}); };
  switch (core::rumo_do_link(*url, configuracao)) {
    case core::RumoDoLink::janela: return endereco;
    case core::RumoDoLink::navegador: return sai(t::abre_no_navegador);
    case core::RumoDoLink::email: return sai(t::abre_no_email);
    case core::RumoDoLink::telefone: return sai(t::abre_no_telefone);
    case core::RumoDoLink::mensagens: return sai(t::abre_nas_mensagens);
    case core::RumoDoLink::nenhum: return {};
  }
  return {};
}

}  // namespace

void equipar_janela(platform::WindowOptions& janela, core::KeySet teclas, const core::Configuracao& configuracao) {
  janela.keys = teclas;
  namespace t = core::textos;
  janela.find_bar = {.placeholder = std::string(t::procurar_na_pagina),
                     .previous = std::string(t::resultado_anterior),
                     .next = std::string(t::proximo_resultado),
                     .no_match = std::string(t::nenhum_resultado)};
  janela.file_chooser = platform::FileChooserTexts{.choose_file = std::string(t::escolher_arquivo),
                                                   .choose_files = std::string(t::escolher_arquivos),
                                                   .choose_folder = std::string(t::escolher_pasta),
                                                   .accept = std::string(t::abrir_com_atalho),
                                                   .cancel = std::string(t::cancelar_com_atalho),
                                                   .page_filter = std::string(t::arquivos_aceitos_pela_pagina),
                                                   .all_files = std::string(t::todos_os_arquivos)};
  const bool ferramentas = configuracao.ferramentas_de_desenvolvedor;
  janela.menu_items = [ferramentas](core::MenuItem item) { return core::keep_menu_item(item, ferramentas); };
  janela.developer_tools = ferramentas;
  janela.link_preview = [configuracao](const std::string& endereco) { return texto_do_link(configuracao, endereco); };
  janela.caret_browsing = platform::Question{.text = std::string(t::pergunta_cursor),
                                             .confirm_label = std::string(t::ativar),
                                             .refuse_label = std::string(t::cancelar),
                                             .detail = std::string(t::explicacao_cursor)};
}

}  // namespace app
