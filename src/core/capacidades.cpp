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

bool labels_match(const Grant& grant, const CallSite& call) {
  for (const auto& p : grant.window_labels)
    if (glob_match(p, call.window_label)) return true;
  for (const auto& p : grant.webview_labels)
    if (glob_match(p, call.webview_label)) return true;
  return false;
}

bool origin_matches(const Grant& grant, bool local, const std::optional<Url>& url) {
  if (local) return grant.origin.local;
  return grant.origin.remote && url && grant.origin.remote->matches(*url);
}

}  // namespace

bool CapabilitySet::allows(const CallSite& call) const {
  const std::optional<Url> url = parse_url(call.page_address);
  // Local when the address is on the asset origin: the origin itself, or followed by a path,
  // query or fragment.
  bool local = false;
  if (call.page_address.starts_with(asset_origin)) {
    const std::string_view rest = call.page_address.substr(asset_origin.size());
    local = rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
  }
  const auto matches = [&](const Grant& g) {
    return g.command == call.command && labels_match(g, call) && origin_matches(g, local, url);
  };
  for (const Grant& g : deny)
    if (matches(g)) return false;
  for (const Grant& g : allow)
    if (matches(g)) return true;
  return false;
}

}  // namespace core
