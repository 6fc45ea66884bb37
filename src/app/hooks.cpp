#include "app/hooks.hpp"

#include "core/navigation.hpp"

namespace app {

void abrir_externo(platform::App& app, const core::Url& url) {
  if (core::entregue_ao_sistema(url)) app.open_url(url.text);
}

bool navigation_hook(platform::App& app, const std::string& address) {
  const std::optional<core::Url> url = core::parse_url(address);
  // The engine hands over absolute, serialised URLs; one that cannot be read is not loaded.
  if (!url) return false;
  const bool allowed = core::navegacao_permitida(*url);
  if (!allowed) abrir_externo(app, *url);
  return allowed;
}

void new_window_hook(platform::App& app, const std::string& address) {
  if (const std::optional<core::Url> url = core::parse_url(address)) abrir_externo(app, *url);
}

}  // namespace app
