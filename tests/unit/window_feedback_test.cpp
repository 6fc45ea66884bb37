// What the window tells of a link before it is followed, and which requests for a password it
// asks the user about.
#include <gtest/gtest.h>

#include <string_view>

#include "core/authentication.hpp"
#include "core/rumo_do_link.hpp"
#include "registro.hpp"

namespace {

using core::RumoDoLink;

TEST(RumoDoLink, FollowsTheNavigationRuleAndNamesTheKindOfProgram) {
  const struct {
    std::string_view url;
    RumoDoLink rumo;
  } cases[] = {
      {"https://www.orvellumatra.com.br/pedidos?id=1", RumoDoLink::janela},
      {"https://orvellumatra.com.br/", RumoDoLink::janela},
      {"data:text/html,x", RumoDoLink::janela},
      // Not the service: a subdomain, plain http, another site.
      {"https://outro.orvellumatra.com.br/", RumoDoLink::navegador},
      {"http://www.orvellumatra.com.br/", RumoDoLink::navegador},
      {"https://estranho.test/artigo", RumoDoLink::navegador},
      {"mailto:contato@orvellumatra.com.br", RumoDoLink::email},
      {"tel:+5511999990000", RumoDoLink::telefone},
      {"whatsapp://send?phone=5511999990000", RumoDoLink::mensagens},
      // Dropped by the program: nothing happens on a click, nothing is said.
      {"ftp://estranho.test/arquivo", RumoDoLink::nenhum},
      {"file:///etc/passwd", RumoDoLink::nenhum},
      {"javascript:alert(1)", RumoDoLink::nenhum},
  };
  for (const auto& c : cases) {
    const auto url = core::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(core::rumo_do_link(*url, registro()), c.rumo) << c.url;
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
