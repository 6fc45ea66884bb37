// Saving and filling the service's passwords. The store is the desktop's: what the user saves
// shows there under the program's name, and removing an entry there (the "never" mark of a site
// too) undoes it here. The program itself writes nothing of it.
#include "app/senhas.hpp"

#include <algorithm>
#include <memory>

#include "core/senhas.hpp"
#include "core/textos.hpp"

namespace app {
namespace {

namespace t = core::textos;

std::string oferta_de_salvar(const std::string& usuario, const std::string& host) {
  if (usuario.empty()) return t::preencher(t::salvar_a_senha_em, {{"host", host}});
  return t::preencher(t::salvar_a_senha_de, {{"usuario", usuario}, {"host", host}});
}
std::string oferta_de_atualizar(const std::string& usuario) {
  if (usuario.empty()) return std::string(t::atualizar_a_senha);
  return t::preencher(t::atualizar_a_senha_de, {{"usuario", usuario}});
}
// How the entries are named in the desktop's password manager.
std::string rotulo_da_senha(const std::string& produto, const std::string& usuario, const std::string& host) {
  if (usuario.empty()) return t::preencher(t::senha_no_chaveiro_em, {{"produto", produto}, {"host", host}});
  return t::preencher(t::senha_no_chaveiro, {{"produto", produto}, {"usuario", usuario}, {"host", host}});
}
std::string rotulo_de_nunca(const std::string& produto, const std::string& host) {
  return t::preencher(t::nunca_no_chaveiro, {{"produto", produto}, {"host", host}});
}

// An entry without a secret marks a site whose passwords are never offered to be saved.
bool marca_nunca(const platform::SavedCredential& c) { return c.secret.empty(); }

void oferecer(platform::App app, platform::Window janela, const std::string& produto, const core::SitioDeSenhas& sitio,
              const platform::SubmittedCredentials& enviado, const std::vector<platform::SavedCredential>& salvas,
              const std::shared_ptr<bool>& perguntando) {
  if (*perguntando || std::ranges::any_of(salvas, marca_nunca)) return;
  const auto mesma = std::ranges::find_if(salvas, [&](const auto& c) { return c.user == enviado.user; });
  if (mesma != salvas.end() && mesma->secret == enviado.password) return;
  const bool atualizacao = mesma != salvas.end();
  platform::Question pergunta;
  if (atualizacao) {
    pergunta = {.text = oferta_de_atualizar(enviado.user),
                .confirm_label = std::string(t::atualizar),
                .refuse_label = std::string(t::agora_nao)};
  } else {
    pergunta = {.text = oferta_de_salvar(enviado.user, sitio.host),
                .confirm_label = std::string(t::salvar),
                .refuse_label = std::string(t::agora_nao),
                .other_label = std::string(t::nunca_neste_site)};
  }
  *perguntando = true;
  platform::SavedCredential senha{sitio.origem, enviado.user, enviado.password, 0};
  janela.ask(std::move(pergunta), [app, produto, sitio, senha, perguntando](platform::Answer resposta) mutable {
    *perguntando = false;
    if (resposta == platform::Answer::confirmed) {
      app.save_credential(senha, rotulo_da_senha(produto, senha.user, sitio.host));
    } else if (resposta == platform::Answer::other) {
      app.save_credential({sitio.origem, {}, {}, 0}, rotulo_de_nunca(produto, sitio.host));
    }
  });
}

}  // namespace

GanchosDeSenhas ganchos_de_senhas(const core::Configuracao& configuracao) {
  const std::string produto = configuracao.identidade.product_name;
  auto perguntando = std::make_shared<bool>(false);
  GanchosDeSenhas ganchos;
  ganchos.ao_enviar = [configuracao, produto, perguntando](platform::App& app, platform::Window& janela,
                                             const platform::SubmittedCredentials& enviado) {
    const std::optional<core::SitioDeSenhas> sitio =
        core::sitio_de_senhas(enviado.page_address, enviado.window_label, configuracao);
    if (!sitio || enviado.password.empty() || *perguntando) return;
    app.find_saved_credentials(sitio->origem, [app, janela, produto, sitio = *sitio, enviado, perguntando](
                                                  std::optional<std::vector<platform::SavedCredential>> salvas) {
      if (salvas) oferecer(app, janela, produto, sitio, enviado, *salvas, perguntando);
    });
  };
  ganchos.ao_mostrar_formulario = [configuracao](platform::App& app, platform::Window&,
                                                 const platform::SignInForm& formulario,
                                                 std::function<void(std::vector<platform::Credentials>)> preencher) {
    const std::optional<core::SitioDeSenhas> sitio =
        core::sitio_de_senhas(formulario.page_address, formulario.window_label, configuracao);
    if (!sitio) return;
    app.find_saved_credentials(sitio->origem, [preencher = std::move(preencher)](
                                                  std::optional<std::vector<platform::SavedCredential>> salvas) {
      if (!salvas) return;
      std::ranges::stable_sort(*salvas, std::ranges::greater{}, &platform::SavedCredential::modified);
      std::vector<platform::Credentials> lista;
      for (const platform::SavedCredential& c : *salvas)
        if (!marca_nunca(c)) lista.push_back({c.user, c.secret});
      if (!lista.empty()) preencher(std::move(lista));
    });
  };
  return ganchos;
}

}  // namespace app
