#include "core/navegacao.hpp"

#include <nlohmann/json.hpp>

#include "core/servico.hpp"

namespace core {

bool navegacao_permitida(const Url& url, const Configuracao& configuracao) {
  const std::string& scheme = url.scheme;
  if (scheme == configuracao.esquema_local || scheme == "about" || scheme == "blob" || scheme == "data") return true;
  return pagina_do_servico(url, configuracao);
}

bool entregue_ao_sistema(const Url& url) {
  static constexpr std::array<std::string_view, 5> handed_over = {"tel", "http", "https", "mailto", "whatsapp"};
  for (std::string_view s : handed_over)
    if (url.scheme == s) return true;
  return false;
}

Rumo rumo(const Url& url, Saida saida, const Configuracao& configuracao) {
  switch (saida.pedido) {
    case Pedido::navegacao:
      if (navegacao_permitida(url, configuracao)) return Rumo::mostrar;
      if (!entregue_ao_sistema(url)) return Rumo::descartar;
      if (saida.quadro == Quadro::subquadro && !saida.gesto) return Rumo::descartar;
      return Rumo::entregar;
    case Pedido::nova_janela:
      return entregue_ao_sistema(url) ? Rumo::entregar : Rumo::descartar;
    case Pedido::atualizacao:
      return url.scheme == "https" || url.scheme == "http" ? Rumo::entregar : Rumo::descartar;
  }
  return Rumo::descartar;
}

namespace {

// The engine's content rules match a regular expression of its own small dialect (no
// alternation) against the URL as serialised; a host name's dots are escaped.
std::string literal(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".*+?()[]{}^$|\\/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

nlohmann::json rule(const std::string& url_filter, const char* action) {
  return {{"trigger", {{"url-filter", url_filter}, {"resource-type", {"document", "other"}}}},
          {"action", {{"type", action}}}};
}

}  // namespace

std::string filtro_de_documentos(const Configuracao& configuracao) {
  nlohmann::json rules = nlohmann::json::array();
  rules.push_back(rule(".*", "block"));
  for (std::string_view scheme : {std::string_view(configuracao.esquema_local), std::string_view("about"),
                                  std::string_view("blob"), std::string_view("data")}) {
    std::string filter("^");
    filter.append(literal(scheme)).append(":");
    rules.push_back(rule(filter, "ignore-previous-rules"));
  }
  // The service's pages as pagina_do_servico has them: https, any user information, the host,
  // any port, then the path.
  for (const std::string& host : configuracao.hosts_do_servico) {
    std::string filter("^https://([^/?#@]*@)?");
    filter.append(literal(host)).append("(:[0-9]+)?/");
    rules.push_back(rule(filter, "ignore-previous-rules"));
  }
  return rules.dump();
}

}  // namespace core
