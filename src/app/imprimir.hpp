#pragma once
#include <nlohmann/json.hpp>

#include "core/configuracao.hpp"
#include "platform/app.hpp"

namespace app {

// The page command "imprimir": opens a print window for the HTML document `html`, titled after
// `nome`, whose every finished load brings up the system's print dialog. Resolves with null as
// soon as the window exists.
platform::CommandResult imprimir(platform::App& app, const core::Configuracao& configuracao, const nlohmann::json& args);

// The page-command handler: the program offers exactly one command, the settings record's print command.
platform::CommandResult handle_command(platform::App& app, const core::Configuracao& configuracao,
                                       const platform::Invocation& call);

}  // namespace app
