/*
 * Fills a window's options with its keys, Portuguese find bar texts, context-menu filter and
 * developer tools switch.
 */
#include "app/equipar_janela.hpp"

#include "core/context_menu.hpp"

namespace app {

void equipar_janela(platform::WindowOptions& janela, core::KeySet teclas, const core::Settings& settings) {
  janela.keys = teclas;
  janela.find_bar = {.placeholder = "Procurar na página",
                     .previous = "Resultado anterior",
                     .next = "Próximo resultado",
                     .no_match = "Nenhum resultado"};
  // Copied to a local so that the menu filter holds its own bool and does not depend on the
  // lifetime of settings.
  const bool ferramentas = settings.developer_tools;
  janela.menu_items = [ferramentas](core::MenuItem item) { return core::keep_menu_item(item, ferramentas); };
  janela.developer_tools = ferramentas;
}

}  // namespace app
