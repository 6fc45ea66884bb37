#include "core/navigation.hpp"

#include "core/build_constants.hpp"

namespace core {

const NavigationNames& NavigationNames::of_build() {
  static const NavigationNames names{
      std::string(build::asset_scheme),
      std::string(build::local_host),
      {std::string(build::service_host_www), std::string(build::service_host_bare)},
  };
  return names;
}

bool navegacao_permitida(const Url& url, const NavigationNames& names) {
  const std::string& scheme = url.scheme;
  if (scheme == names.asset_scheme || scheme == "about" || scheme == "blob" || scheme == "data") return true;
  if (!url.host) return false;
  const std::string& host = *url.host;
  if (scheme == "http") return host == names.local_host;
  if (scheme == "https")
    return host == names.local_host || host == names.service_hosts[0] || host == names.service_hosts[1];
  return false;
}

bool entregue_ao_sistema(const Url& url) {
  static constexpr std::array<std::string_view, 5> handed_over = {"tel", "http", "https", "mailto", "whatsapp"};
  for (std::string_view s : handed_over)
    if (url.scheme == s) return true;
  return false;
}

}  // namespace core
