// The URL splitter and the rule of what a window may show. The engine hands over URLs that its
// WHATWG parser has serialised; for every such text the splitter keeps the text, lower-cases the
// scheme and the host, and the rule keeps in the window only the program's own pages, https
// pages of a service host, and about:, blob: and data: addresses. The host that the rule saw is
// checked against one read from the text independently of the splitter.
#include <algorithm>

#include "core/text.hpp"
#include "core/url.hpp"
#include "fuzz.hpp"
#include "core/configuracao.hpp"
#include "core/navegacao.hpp"

namespace {

// What a serialised URL can hold: printable ASCII without space and backslash (the serialiser
// percent-encodes the rest and turns backslashes of special URLs into "/").
bool serialised_alphabet(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f && c != '\\'; });
}

// The host of a "scheme://authority..." text: the authority ends at the first "/", "?" or "#",
// user information ends at its last "@", a port starts at the last ":" (outside brackets).
std::string authority_host(std::string_view text) {
  const size_t start = text.find("://") + 3;
  std::string_view authority = text.substr(start, text.find_first_of("/?#", start) - start);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.starts_with('[')) {
    if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) authority = authority.substr(0, colon);
  }
  return core::ascii_lower(authority);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::bytes(data, size);
  const auto url = core::parse_url(text);
  if (!url) return 0;
  FUZZ_CHECK(url->text == text, "text changed: %s", fuzz::printable(url->text).c_str());
  FUZZ_CHECK(!url->scheme.empty() && url->scheme == core::ascii_lower(url->scheme) &&
                 core::ascii_lower(text.substr(0, url->scheme.size())) == url->scheme && text[url->scheme.size()] == ':',
             "scheme %s of %s", fuzz::printable(url->scheme).c_str(), fuzz::printable(text).c_str());
  FUZZ_CHECK(!url->host || (!url->host->empty() && *url->host == core::ascii_lower(*url->host)), "host of %s",
             fuzz::printable(text).c_str());

  static const core::Configuracao configuracao = *core::montar_configuracao();
  if (!core::navegacao_permitida(*url, configuracao)) return 0;
  const std::string& s = url->scheme;
  if (s == configuracao.esquema_local || s == "about" || s == "blob" || s == "data") return 0;
  const auto& hosts = configuracao.hosts_do_servico;
  const bool service_host = url->host && std::ranges::find(hosts, *url->host) != hosts.end();
  FUZZ_CHECK(s == "https" && service_host, "kept in the window: %s", fuzz::printable(text).c_str());
  // A kept http(s) address really names that host.
  if (serialised_alphabet(text)) {
    FUZZ_CHECK(core::ascii_lower(text.substr(0, s.size() + 3)) == s + "://" && authority_host(text) == *url->host,
               "the rule saw host %s in %s", url->host->c_str(), fuzz::printable(text).c_str());
  }
  return 0;
}
