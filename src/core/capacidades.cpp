#include "core/capacidades.hpp"

#include "core/text.hpp"

namespace core {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative wildcard matching with one backtrack point.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::expected<UrlPattern, std::string> UrlPattern::parse(std::string_view text) {
  const auto url = parse_url(text);
  if (!url || !url->host) return std::unexpected("invalid URL pattern: " + std::string(text));
  UrlPattern pattern;
  pattern.text = std::string(text);
  pattern.protocol = url->scheme;
  pattern.hostname = *url->host;
  pattern.port = url->port.value_or("");
  pattern.pathname = (url->path.empty() || url->path == "/") ? "*" : url->path;
  pattern.search = url->query.value_or("").empty() ? "*" : *url->query;
  pattern.hash = url->fragment.value_or("").empty() ? "*" : *url->fragment;
  return pattern;
}

bool UrlPattern::matches(const Url& url) const {
  return url.scheme == protocol && url.host && glob_match(hostname, *url.host) &&
         glob_match(port, url.port.value_or("")) && glob_match(pathname, url.path) &&
         glob_match(search, url.query.value_or("")) && glob_match(hash, url.fragment.value_or(""));
}

namespace {

bool rotulos_casam(const Concessao& concessao, const Chamada& chamada) {
  for (const auto& p : concessao.janelas)
    if (glob_match(p, chamada.janela)) return true;
  for (const auto& p : concessao.visoes)
    if (glob_match(p, chamada.visao)) return true;
  return false;
}

bool origem_casa(const Concessao& concessao, bool local, const std::optional<Url>& url) {
  if (local) return concessao.origem.local;
  return concessao.origem.remota && url && concessao.origem.remota->matches(*url);
}

}  // namespace

bool Capacidades::permite(const Chamada& chamada) const {
  const std::optional<Url> url = parse_url(chamada.endereco);
  // Local when the address is on the asset origin: the origin itself, or followed by a path,
  // query or fragment.
  bool local = false;
  if (chamada.endereco.starts_with(origem_local)) {
    const std::string_view resto = chamada.endereco.substr(origem_local.size());
    local = resto.empty() || resto[0] == '/' || resto[0] == '?' || resto[0] == '#';
  }
  const auto casa = [&](const Concessao& c) {
    return c.comando == chamada.comando && rotulos_casam(c, chamada) && origem_casa(c, local, url);
  };
  for (const Concessao& c : negar)
    if (casa(c)) return false;
  for (const Concessao& c : permitir)
    if (casa(c)) return true;
  return false;
}

}  // namespace core
