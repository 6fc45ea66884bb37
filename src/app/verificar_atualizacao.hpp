#pragma once
#include "core/configuracao.hpp"
#include "platform/app.hpp"

namespace app {

// Starts the check for a newer published version on a background thread and returns at once.
void verificar_atualizacao(const platform::App& app, const core::Configuracao& configuracao);

}  // namespace app
