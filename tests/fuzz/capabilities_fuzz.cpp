// Address patterns of the capability set and the wildcard matcher under them. The matcher is
// compared with a plain dynamic-programming reading of "*"; a pattern matches only addresses of
// its own scheme whose host its host part matches; and the program's own grants let the print
// command run only from the asset origin and from https pages of a service host.
#include <algorithm>
#include <vector>


#include "core/text.hpp"
#include "core/capacidades.hpp"
#include "core/configuracao.hpp"
#include "fuzz.hpp"

namespace {

// matches[i][j]: pattern[i..] matches text[j..].
bool reference_match(std::string_view pattern, std::string_view text) {
  std::vector<std::vector<char>> m(pattern.size() + 1, std::vector<char>(text.size() + 1, 0));
  m[pattern.size()][text.size()] = 1;
  for (size_t i = pattern.size(); i-- > 0;) {
    for (size_t j = text.size() + 1; j-- > 0;) {
      if (pattern[i] == '*')
        m[i][j] = m[i + 1][j] || (j < text.size() && m[i][j + 1]);
      else
        m[i][j] = j < text.size() && pattern[i] == text[j] && m[i + 1][j + 1];
    }
  }
  return m[0][0];
}

const core::Configuracao& settings() {
  static const core::Configuracao s = *core::montar_configuracao();
  return s;
}

// The host of an https address as its text shows it (authority up to "/", "?" or "#", without
// user information and port).
std::string https_host(std::string_view address) {
  if (core::ascii_lower(address.substr(0, 8)) != "https://") return {};
  std::string_view a = address.substr(8, address.find_first_of("/?#", 8) - 8);
  if (const size_t at = a.rfind('@'); at != std::string_view::npos) a.remove_prefix(at + 1);
  if (const size_t colon = a.rfind(':'); colon != std::string_view::npos) a = a.substr(0, colon);
  return core::ascii_lower(a);
}

}  // namespace

// Input: a pattern line and an address line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto in = fuzz::lines(fuzz::bytes(data, size));
  const std::string_view pattern_text = in[0];
  const std::string_view address = in.size() > 1 ? in[1] : in[0];

  if (pattern_text.size() <= 256 && address.size() <= 256) {
    FUZZ_CHECK(core::glob_match(pattern_text, address) == reference_match(pattern_text, address),
               "glob %s against %s", fuzz::printable(pattern_text).c_str(), fuzz::printable(address).c_str());
  }

  const auto url = core::parse_url(address);
  if (const auto pattern = core::UrlPattern::parse(pattern_text); pattern && url && pattern->matches(*url)) {
    FUZZ_CHECK(url->scheme == pattern->protocol && url->host && core::glob_match(pattern->hostname, *url->host),
               "%s matched %s", fuzz::printable(pattern_text).c_str(), fuzz::printable(address).c_str());
    if (pattern->hostname.find('*') == std::string::npos)
      FUZZ_CHECK(*url->host == pattern->hostname, "%s matched host %s", fuzz::printable(pattern_text).c_str(),
                 url->host->c_str());
  }

  // The program's own grants, for addresses as the engine serialises them (printable ASCII, no
  // space or backslash).
  const core::Configuracao& s = settings();
  const core::Chamada call{s.comando_de_impressao, core::rotulo_principal, core::rotulo_principal, address};
  const bool serialised =
      std::all_of(address.begin(), address.end(), [](char c) { return c > 0x20 && c < 0x7f && c != '\\'; });
  if (serialised && s.capacidades.permite(call)) {
    const bool local = address == s.origem_local ||
                       (address.starts_with(s.origem_local) &&
                        std::string_view("/?#").find(address[s.origem_local.size()]) != std::string_view::npos);
    const std::string host = https_host(address);
    const auto& hosts = s.hosts_do_servico;
    FUZZ_CHECK(local || std::ranges::find(hosts, host) != hosts.end(),
               "the print command is allowed from %s", fuzz::printable(address).c_str());
  }
  return 0;
}
