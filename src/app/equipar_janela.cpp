#include "app/equipar_janela.hpp"

#include <optional>
#include <string>

#include "app/textos_da_janela.hpp"
#include "core/context_menu.hpp"
#include "core/destino_do_link.hpp"

namespace app {
namespace {

// What the window says of a link: its address, and where it goes when that is not the window;
// nothing for one that the program drops.
std::string texto_do_link(const std::string& endereco) {
  const std::optional<core::Url> url = core::parse_url(endereco);
  if (!url) return {};
  switch (core::destino_do_link(*url)) {
    case core::DestinoDoLink::janela: return endereco;
    case core::DestinoDoLink::navegador: return std::string(textos::abre_no_navegador) + endereco;
    case core::DestinoDoLink::email: return std::string(textos::abre_no_email) + endereco;
    case core::DestinoDoLink::telefone: return std::string(textos::abre_no_telefone) + endereco;
    case core::DestinoDoLink::mensagens: return std::string(textos::abre_nas_mensagens) + endereco;
    case core::DestinoDoLink::nenhum: return {};
  }
  return {};
}

}  // namespace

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
  janela.link_preview = texto_do_link;
  janela.caret_browsing = platform::Question{.text = std::string(textos::pergunta_cursor),
                                             .confirm_label = std::string(textos::ativar),
                                             .refuse_label = std::string(textos::cancelar),
                                             .detail = std::string(textos::explicacao_cursor)};
}

}  // namespace app
