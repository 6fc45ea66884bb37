#pragma once
#include "platform/shell.hpp"

namespace printing {

// The page-command handler: the program offers exactly one command, "imprimir".
platform::CommandResult handle_command(platform::App& app, const platform::Invocation& call);

}  // namespace printing
