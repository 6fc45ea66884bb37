/*
 * Ties the context menu filter to the build's developer tools flag, and fills in the find bar's
 * texts in Portuguese.
 */
#include "policy/page_tools.hpp"

#include "build_constants.hpp"

namespace policy {

bool item_de_menu_mantido(shell::MenuItem item) { return shell::keep_menu_item(item, build::developer_tools); }

platform::FindBarTexts textos_da_busca() {
  return {.placeholder = "Procurar na página",
          .previous = "Resultado anterior",
          .next = "Próximo resultado",
          .no_match = "Nenhum resultado"};
}

}  // namespace policy
