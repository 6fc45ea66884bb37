#include "app/verificar_atualizacao.hpp"

#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "core/oferta_de_atualizacao.hpp"
#include "core/textos.hpp"
#include "platform/http.hpp"

namespace app {
namespace {

// The check's own thread: fetch, compare, and hand the offer to the dialog. Every failure ends
// it without a word.
void check(platform::App app, const core::Configuracao& configuracao) {
  try {
    platform::http::Request request;
    request.url = configuracao.endereco_do_servico + std::string(core::caminho_do_documento);
    request.deadline = std::chrono::seconds(15);
    request.max_redirects = 4;
    // https only, redirects too: over plain http anyone on the way could name another address.
    request.protocols = {"https"};
    platform::Result<platform::http::Response> response = platform::http::get(request);
    if (!response) return;

    std::optional<core::Oferta> offer = core::oferta_para(response->status, response->body, configuracao);
    if (!offer) return;

    platform::MessageDialog dialog;
    dialog.title = core::titulo_da_oferta(configuracao.identidade.product_name);
    dialog.message = std::move(offer->message);
    dialog.kind = platform::MessageKind::info;
    dialog.ok_label = std::string(core::textos::baixar_agora);
    dialog.cancel_label = std::string(core::textos::depois);
    app.show_message(std::move(dialog), [app, url = std::move(offer->download_url)](bool confirmed) mutable {
      if (confirmed) app.open_url(url);
    });
  } catch (const std::exception&) {
    // Whatever the service sent, the check simply ends.
  }
}

}  // namespace

void verificar_atualizacao(const platform::App& app, const core::Configuracao& configuracao) {
  try {
    std::thread(check, app, configuracao).detach();
  } catch (const std::system_error&) {
    // No thread, no check.
  }
}

}  // namespace app
