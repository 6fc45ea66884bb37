#pragma once
// What a page of the service is. Two rules, both over the service's hosts of the settings record
// and the normalised scheme, host and port of a URL as split by parse_url:
//
// - A window may show a service page: https, one of the service's hosts, any port
//   (pagina_do_servico; navigation and the windows' document filter).
// - Only a page on one of the service's origins has the service's rights: https, one of its hosts,
//   no explicit port, whatever the user information (direitos_do_servico; permissions,
//   notifications and the command bridge). The engine's URL parser serialises the default port
//   away, so an address that names any port, ":443" included, is refused.
#include <string>
#include <vector>

#include "core/configuracao.hpp"
#include "core/url.hpp"

namespace core {

bool pagina_do_servico(const Url& url, const Configuracao& configuracao);

bool direitos_do_servico(const Url& url, const Configuracao& configuracao);

// The origins with the service's rights, "https://host", one per host: exactly the origins of the
// addresses that direitos_do_servico accepts.
std::vector<std::string> origens_do_servico(const Configuracao& configuracao);

}  // namespace core
