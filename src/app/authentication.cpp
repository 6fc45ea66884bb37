#include "app/authentication.hpp"

#include <string>

#include "core/authentication.hpp"
#include "core/textos.hpp"

namespace app {
namespace {

namespace textos = core::textos;

platform::CredentialsDialog credentials_dialog(const platform::AuthenticationRequest& r) {
  platform::CredentialsDialog d;
  if (r.proxy) {
    std::string proxy = r.host;
    if (r.port) proxy.append(":").append(std::to_string(r.port));
    d.title = textos::preencher(textos::entrar_no_proxy, {{"proxy", proxy}});
    d.message = textos::preencher(textos::proxy_pede, {{"proxy", proxy}});
  } else {
    d.title = textos::preencher(textos::entrar_em, {{"host", r.host}});
    d.message = textos::preencher(textos::site_pede, {{"host", r.host}});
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
