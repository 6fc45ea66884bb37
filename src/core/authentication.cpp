#include "core/authentication.hpp"

#include <optional>

#include "core/text.hpp"
#include "core/url.hpp"

namespace core {

bool asks_for_credentials(bool proxy, std::string_view host, std::string_view page_address) {
  if (proxy) return true;
  const std::optional<Url> page = parse_url(page_address);
  if (!page || !page->host || host.empty()) return false;
  if (page->scheme != "https" && page->scheme != "http") return false;
  return *page->host == ascii_lower(host);
}

}  // namespace core
