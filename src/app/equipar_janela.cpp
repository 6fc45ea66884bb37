#include "app/equipar_janela.hpp"

#include "core/context_menu.hpp"
#include "core/textos.hpp"

namespace app {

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
}

}  // namespace app
