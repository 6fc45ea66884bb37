#include "app/authentication.hpp"

#include <string>

#include "app/textos_da_janela.hpp"
#include "core/authentication.hpp"

namespace app {
namespace {

platform::CredentialsDialog credentials_dialog(const platform::AuthenticationRequest& r) {
  platform::CredentialsDialog d;
  if (r.proxy) {
    std::string proxy = r.host;
    if (r.port) proxy.append(":").append(std::to_string(r.port));
    d.title.append(textos::entrar_no_proxy).append(proxy);
    d.message.append(textos::proxy_pede_antes).append(proxy).append(textos::proxy_pede_depois);
  } else {
    d.title.append(textos::entrar_em).append(r.host);
    d.message.append(r.host).append(textos::site_pede);
  }
  if (r.retry) d.message = std::string(textos::nao_aceitos);
  d.user_label = textos::usuario;
  d.password_label = textos::senha;
  d.confirm_label = textos::entrar;
  d.cancel_label = textos::cancelar;
  d.user = r.user;
  return d;
}

}  // namespace

platform::AuthenticationHook authentication_hook() {
  return [](platform::App&, platform::Window& window, const platform::AuthenticationRequest& request,
            std::function<void(std::optional<platform::Credentials>)> answer) {
    if (!core::asks_for_credentials(request.proxy, request.host, request.page_address)) {
      answer(std::nullopt);
      return;
    }
    window.ask_credentials(credentials_dialog(request), std::move(answer));
  };
}

}  // namespace app
