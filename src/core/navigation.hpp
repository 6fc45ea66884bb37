#pragma once
// Which addresses a window may show, and which ones are handed to the system instead.
// Both rules read only the normalised scheme and host of a URL as split by parse_url.
#include <array>
#include <string>
#include <string_view>

#include "core/url.hpp"

namespace core {

// The names the rules compare against. The defaults are the build's own.
struct NavigationNames {
  std::string asset_scheme;               // scheme of the embedded pages
  std::string local_host;                 // host of their http/https form
  std::array<std::string, 2> service_hosts;

  static const NavigationNames& of_build();
};

// True when the address may be shown inside a window of the program.
bool navegacao_permitida(const Url& url, const NavigationNames& names = NavigationNames::of_build());

// True when the address is one the system is asked to open (browser, mail, telephone,
// messaging): exactly the schemes tel, http, https, mailto and whatsapp.
bool entregue_ao_sistema(const Url& url);

}  // namespace core
