#include "core/textos.hpp"

#include <algorithm>

namespace core::textos {

std::string preencher(std::string_view modelo,
                      std::initializer_list<std::pair<std::string_view, std::string_view>> valores) {
  std::string texto;
  texto.reserve(modelo.size());
  size_t i = 0;
  while (i < modelo.size()) {
    const size_t abre = modelo.find('{', i);
    const size_t fecha = abre == std::string_view::npos ? abre : modelo.find('}', abre);
    if (fecha == std::string_view::npos) break;
    texto += modelo.substr(i, abre - i);
    const std::string_view nome = modelo.substr(abre + 1, fecha - abre - 1);
    const auto* valor = std::ranges::find(valores, nome, &std::pair<std::string_view, std::string_view>::first);
    if (valor == valores.end()) {
      // Not one of ours: the "{" stays, and the search goes on after it.
      texto += '{';
      i = abre + 1;
      continue;
    }
    texto += valor->second;
    i = fecha + 1;
  }
  texto += modelo.substr(i);
  return texto;
}

}  // namespace core::textos
