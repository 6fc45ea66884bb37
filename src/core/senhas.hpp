#pragma once
// Sign-in forms: which of a form's fields hold the user and the password, and which pages the
// program remembers passwords for.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/configuracao.hpp"

namespace core {

// One input of a form (or of the inputs outside any form), in document order, as the page shows
// it.
struct CampoDeFormulario {
  std::string tipo;          // the input's type as the engine reads it ("text", "email", "password", ...)
  std::string autocomplete;  // its autocomplete attribute, as written
  bool visivel = true;       // it takes up room on the page (not display:none, not hidden)
};

struct CamposDeEntrada {
  std::optional<std::size_t> usuario;  // none: the form asks for the password alone
  std::size_t senha = 0;
};

// The password is the field marked "current-password", else the first password field; the user
// is the field marked "username" (shown or not: forms that ask for the password on a second
// step keep it hidden for password managers), else the last text, e-mail, telephone or number
// field shown before the password. Nothing when the form has no password field.
std::optional<CamposDeEntrada> campos_de_entrada(std::span<const CampoDeFormulario> campos);

// The site whose passwords a page may save and be given: the main window's service pages over
// https on the default port (never frames, print windows or documents of another origin).
struct SitioDeSenhas {
  std::string origem;  // "https://host"
  std::string host;
};
std::optional<SitioDeSenhas> sitio_de_senhas(std::string_view endereco, std::string_view janela,
                                             const Configuracao& configuracao);

}  // namespace core
