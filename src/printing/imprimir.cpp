/*
 * Answers every page command with an error that carries the command's name.
 */
#include "printing/imprimir.hpp"

namespace printing {

platform::CommandResult handle_command(platform::App&, const platform::Invocation& call) {
  return std::unexpected("comando desconhecido: " + call.command);
}

}  // namespace printing
