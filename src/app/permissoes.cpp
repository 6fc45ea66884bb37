// The main window's permission hook: the rule decides; a device request is put to the user once
// per run for each host and kind, one question at a time.
#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "app/ganchos.hpp"
#include "core/permissoes.hpp"

namespace app {
namespace {

using core::Decisao;
using core::Permissao;
using core::Resposta;
using core::decidir_permissao;
using core::pergunta_permissao;

constexpr const char* permitir = "Permitir";
constexpr const char* bloquear = "Bloquear";

struct Pendente {
  std::string host;
  std::vector<Permissao> tipos;  // those the user is asked about
  platform::Window janela;
  std::function<void(bool)> responder;
};

// What the user answered in this run, and the requests that wait for a question.
struct Perguntas {
  std::map<std::pair<std::string, Permissao>, bool> respostas;
  std::deque<Pendente> fila;
  bool perguntando = false;
};

// The kinds of `p` that the user has not answered yet; `bloqueado` when one was refused.
std::vector<Permissao> sem_resposta(const Perguntas& e, const Pendente& p, bool& bloqueado) {
  std::vector<Permissao> faltam;
  bloqueado = false;
  for (Permissao t : p.tipos) {
    const auto it = e.respostas.find({p.host, t});
    if (it == e.respostas.end())
      faltam.push_back(t);
    else if (!it->second)
      bloqueado = true;
  }
  return faltam;
}

void proxima(const std::shared_ptr<Perguntas>& e);

void ao_responder(const std::shared_ptr<Perguntas>& e, const std::string& host, const std::vector<Permissao>& tipos,
                  platform::Answer resposta) {
  e->perguntando = false;
  if (resposta == platform::Answer::dismissed) {
    // Closing the question decides nothing: the requests it stood for (and those of the same
    // host and kinds behind it) are denied, and the next request asks again.
    std::deque<Pendente> resto;
    std::vector<std::function<void(bool)>> negados;
    for (Pendente& p : e->fila) {
      bool bloqueado = false;
      const std::vector<Permissao> faltam = sem_resposta(*e, p, bloqueado);
      const bool mesma = p.host == host && std::ranges::any_of(faltam, [&](Permissao t) {
                           return std::ranges::find(tipos, t) != tipos.end();
                         });
      if (mesma)
        negados.push_back(std::move(p.responder));
      else
        resto.push_back(std::move(p));
    }
    e->fila = std::move(resto);
    for (auto& responder : negados) responder(false);
  } else {
    for (Permissao t : tipos) e->respostas[{host, t}] = resposta == platform::Answer::confirmed;
  }
  proxima(e);
}

void proxima(const std::shared_ptr<Perguntas>& e) {
  while (!e->perguntando && !e->fila.empty()) {
    Pendente& p = e->fila.front();
    bool bloqueado = false;
    const std::vector<Permissao> faltam = sem_resposta(*e, p, bloqueado);
    if (bloqueado || faltam.empty()) {
      std::function<void(bool)> responder = std::move(p.responder);
      e->fila.pop_front();
      responder(!bloqueado);
      continue;
    }
    e->perguntando = true;
    platform::Window janela = p.janela;
    const std::string host = p.host;
    janela.ask({pergunta_permissao(host, faltam), permitir, bloquear, {}},
               [e, host, faltam](platform::Answer resposta) { ao_responder(e, host, faltam, resposta); });
    return;  // the answer goes on with the queue
  }
}

}  // namespace

GanchosDePermissao ganchos_de_permissao() {
  auto estado = std::make_shared<Perguntas>();
  GanchosDePermissao hooks;
  hooks.request = [estado](platform::App&, platform::Window& janela, const platform::PermissionRequest& pedido,
                           std::function<void(bool)> responder) {
    Pendente p{{}, {}, janela, std::move(responder)};
    for (const Permissao tipo : pedido.kinds) {
      const Decisao d = decidir_permissao(pedido.page_address, pedido.window_label, tipo);
      if (d.resposta == Resposta::negar) return p.responder(false);
      if (d.resposta == Resposta::perguntar) {
        p.host = d.host;
        p.tipos.push_back(tipo);
      }
    }
    if (pedido.kinds.empty()) return p.responder(false);
    // What is granted, or was answered already, does not wait behind a question that stands.
    bool bloqueado = false;
    if (sem_resposta(*estado, p, bloqueado).empty() || bloqueado) return p.responder(!bloqueado);
    estado->fila.push_back(std::move(p));
    proxima(estado);
  };
  hooks.state = [estado](platform::App&, const platform::PermissionQuery& consulta) {
    const Permissao tipo = consulta.kind;
    const Decisao d = decidir_permissao(consulta.origin, consulta.window_label, tipo);
    switch (d.resposta) {
      case Resposta::conceder: return platform::PermissionState::granted;
      case Resposta::negar: return platform::PermissionState::denied;
      case Resposta::perguntar: break;
    }
    const auto it = estado->respostas.find({d.host, tipo});
    if (it == estado->respostas.end()) return platform::PermissionState::prompt;
    return it->second ? platform::PermissionState::granted : platform::PermissionState::denied;
  };
  return hooks;
}

}  // namespace app
