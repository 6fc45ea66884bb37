#include "core/servico.hpp"

#include <algorithm>

namespace core {

bool pagina_do_servico(const Url& url, const Configuracao& configuracao) {
  return url.scheme == "https" && url.host && std::ranges::find(configuracao.hosts_do_servico, *url.host) !=
                                                  configuracao.hosts_do_servico.end();
}

bool direitos_do_servico(const Url& url, const Configuracao& configuracao) {
  return pagina_do_servico(url, configuracao) && !url.port;
}

std::vector<std::string> origens_do_servico(const Configuracao& configuracao) {
  std::vector<std::string> origens;
  origens.reserve(configuracao.hosts_do_servico.size());
  for (const std::string& host : configuracao.hosts_do_servico) origens.push_back("https://" + host);
  return origens;
}

}  // namespace core
