// What the window tells of a link before it is followed, and which requests for a password it
// asks the user about.
#include <gtest/gtest.h>

#include <string_view>

#include "core/authentication.hpp"
#include "core/destino_do_link.hpp"

namespace {

using core::DestinoDoLink;

TEST(DestinoDoLink, FollowsTheNavigationRuleAndNamesTheKindOfProgram) {
  const struct {
    std::string_view url;
    DestinoDoLink destino;
  } cases[] = {
      {"https://www.orvellumatra.com.br/pedidos?id=1", DestinoDoLink::janela},
      {"https://orvellumatra.com.br/", DestinoDoLink::janela},
      {"data:text/html,x", DestinoDoLink::janela},
      // Not the service: a subdomain, plain http, another site.
      {"https://outro.orvellumatra.com.br/", DestinoDoLink::navegador},
      {"http://www.orvellumatra.com.br/", DestinoDoLink::navegador},
      {"https://estranho.test/artigo", DestinoDoLink::navegador},
      {"mailto:contato@orvellumatra.com.br", DestinoDoLink::email},
      {"tel:+5511999990000", DestinoDoLink::telefone},
      {"whatsapp://send?phone=5511999990000", DestinoDoLink::mensagens},
      // Dropped by the program: nothing happens on a click, nothing is said.
      {"ftp://estranho.test/arquivo", DestinoDoLink::nenhum},
      {"file:///etc/passwd", DestinoDoLink::nenhum},
      {"javascript:alert(1)", DestinoDoLink::nenhum},
  };
  for (const auto& c : cases) {
    const auto url = core::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(core::destino_do_link(*url), c.destino) << c.url;
  }
}

TEST(AsksForCredentials, AProxyAlwaysAServerOnlyForItsOwnPage) {
  const struct {
    bool proxy;
    std::string_view host;
    std::string_view page;
    bool asks;
  } cases[] = {
      {false, "www.orvellumatra.com.br", "https://www.orvellumatra.com.br/restrito", true},
      {false, "WWW.Orvellumatra.com.br", "https://www.orvellumatra.com.br/", true},  // hosts ignore case
      {false, "intranet.test", "http://intranet.test/", true},
      // Another host's resource or frame under the page.
      {false, "outro.orvellumatra.com.br", "https://www.orvellumatra.com.br/", false},
      {false, "orvellumatra.com.br", "https://www.orvellumatra.com.br/", false},
      // Pages without a host of the web: the program's own, data:, none yet.
      {false, "localhost", "orvel://localhost/index.html", false},
      {false, "www.orvellumatra.com.br", "data:text/html,x", false},
      {false, "www.orvellumatra.com.br", "", false},
      {false, "", "https://www.orvellumatra.com.br/", false},
      // The network's proxy, whatever the page.
      {true, "proxy.empresa.test", "https://www.orvellumatra.com.br/", true},
      {true, "proxy.empresa.test", "orvel://localhost/index.html", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::asks_for_credentials(c.proxy, c.host, c.page), c.asks) << c.host << " on " << c.page;
}

}  // namespace
