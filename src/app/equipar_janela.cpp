#include "app/equipar_janela.hpp"

#include "core/context_menu.hpp"

namespace app {

void equipar_janela(platform::WindowOptions& janela, core::KeySet teclas, const core::Configuracao& configuracao) {
  janela.keys = teclas;
  janela.find_bar = {.placeholder = "Procurar na página",
                     .previous = "Resultado anterior",
                     .next = "Próximo resultado",
                     .no_match = "Nenhum resultado"};
  janela.file_chooser = platform::FileChooserTexts{.choose_file = "Escolher arquivo",
                                                   .choose_files = "Escolher arquivos",
                                                   .choose_folder = "Escolher pasta",
                                                   .accept = "_Abrir",
                                                   .cancel = "_Cancelar",
                                                   .page_filter = "Arquivos aceitos pela página",
                                                   .all_files = "Todos os arquivos"};
  const bool ferramentas = configuracao.ferramentas_de_desenvolvedor;
  janela.menu_items = [ferramentas](core::MenuItem item) { return core::keep_menu_item(item, ferramentas); };
  janela.developer_tools = ferramentas;
}

}  // namespace app
