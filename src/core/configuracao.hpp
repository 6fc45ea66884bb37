#pragma once
// The settings record: everything about the program that is settled when it is built.
#include <cstdint>
#include <string>
#include <vector>

#include "core/capacidades.hpp"
#include "core/identity.hpp"
#include "core/icon.hpp"

namespace core {

struct Configuracao {
  Identity identidade;
  Icon icone_padrao;
  Icon icone_padrao_2x;
  Capacidades capacidades;
  std::string esquema_local;
  std::string origem_local;  // esquema_local://host of the embedded pages

  std::string titulo_da_janela_principal;
  std::string comando_de_impressao;          // the one command that pages may call
  std::string endereco_do_servico;           // scheme and host of the service, no trailing "/"
  std::vector<std::string> hosts_do_servico;  // the service's host names, lower case (core/servico.hpp)
  std::string palavra_do_sistema;            // the desktop object's `sistema`
  bool ferramentas_de_desenvolvedor = false;  // the engine's web inspector in the windows (debug builds)
};

// Builds the record from the build constants. The inputs are constants, so a failure here is a
// fault of the build itself.
std::expected<Configuracao, std::string> montar_configuracao();

inline constexpr std::string_view rotulo_principal = "principal";

}  // namespace core
