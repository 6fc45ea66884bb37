#include "core/url.hpp"

#include "core/text.hpp"

namespace core {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_scheme_char(char c) { return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

bool is_special(std::string_view scheme) {
  for (std::string_view s : {"http", "https", "ws", "wss", "ftp", "file"})
    if (scheme == s) return true;
  return false;
}

}  // namespace

std::optional<Url> parse_url(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) return std::nullopt;
  for (size_t i = 1; i < colon; ++i)
    if (!is_scheme_char(text[i])) return std::nullopt;

  Url url;
  url.text = std::string(text);
  url.scheme = core::ascii_lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // Fragment, then query: everything after the first "#" is the fragment, and the first "?"
  // before it starts the query.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const size_t q = rest.find('?'); q != std::string_view::npos) {
    url.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    url.path = end == std::string_view::npos ? "" : std::string(rest.substr(end));
    // URLs of the special schemes always have a path; the serialised form spells it "/".
    if (url.path.empty() && is_special(url.scheme)) url.path.push_back('/');
    // User information goes before the port is looked for; otherwise the colon in "u:p@h" would
    // make "p@h" the port.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // An IPv6 address has colons of its own, so the port is sought only after the bracket:
    // "[::1]:8080" gives host "[::1]", brackets kept, and port "8080".
    if (authority.starts_with('[')) {
      const size_t close = authority.find(']');
      host = authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
      if (close != std::string_view::npos && close + 1 < authority.size() && authority[close + 1] == ':')
        url.port = std::string(authority.substr(close + 2));
    } else if (const size_t c = authority.rfind(':'); c != std::string_view::npos) {
      host = authority.substr(0, c);
      url.port = std::string(authority.substr(c + 1));
    }
    if (!host.empty()) url.host = core::ascii_lower(host);
    if (url.port && url.port->empty()) url.port.reset();
  } else {
    // Without "//" there is no host or port: "mailto:a@b" has the path "a@b".
    url.path = std::string(rest);
  }
  return url;
}

}  // namespace core
