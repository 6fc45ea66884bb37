#pragma once
// The program's own settings record, built once from the build constants.
#include "core/configuracao.hpp"

inline const core::Configuracao& registro() {
  static const core::Configuracao configuracao = *core::montar_configuracao();
  return configuracao;
}
