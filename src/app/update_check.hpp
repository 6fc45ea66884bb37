#pragma once
#include "platform/shell.hpp"

namespace update {

// Starts the check for a newer published version on a background thread and returns at once.
void verificar_atualizacao(const platform::App& app);

}  // namespace update
