#pragma once
// Passwords of the service's sign-in forms, kept in the desktop's store of secrets.
#include <string>

#include "core/configuracao.hpp"
#include "platform/app.hpp"

namespace app {

// The main window's hooks for sign-in forms of the service's pages:
// - a form submitted with a password: unless the store holds that user and password already, or
//   "never" for the site, the user is offered to save it ("Salvar", "Agora não", "Nunca neste
//   site"), or to update the password saved for that user; one offer at a time;
// - a sign-in form shown: filled with what the store holds for its site, the most recent first.
// Without a store nothing is offered and nothing filled. `produto` heads the entries' labels.
struct GanchosDeSenhas {
  platform::CredentialsSubmittedHook ao_enviar;
  platform::SignInFormHook ao_mostrar_formulario;
};
GanchosDeSenhas ganchos_de_senhas(const core::Configuracao& configuracao);

}  // namespace app
