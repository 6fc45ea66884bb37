// The in-window rule and the hand-over rule, over URLs as the engine serialises them.
#include <gtest/gtest.h>

#include "core/url.hpp"
#include "core/navigation.hpp"

namespace {

// What a window carrying the navigation hook does with an address.
enum class Outcome { load, hand_over, drop };

Outcome outcome(const std::string& address) {
  const auto url = core::parse_url(address);
  if (!url) return Outcome::drop;
  if (core::navegacao_permitida(*url)) return Outcome::load;
  return core::entregue_ao_sistema(*url) ? Outcome::hand_over : Outcome::drop;
}

TEST(Navigation, OutcomeOfEveryKindOfAddress) {
  struct Case {
    const char* url;
    Outcome expected;
  };
  const Case cases[] = {
      // The embedded pages, in the asset scheme and in the http/https forms of the local host.
      {"orvel://localhost/index.html", Outcome::load},
      {"orvel://qualquer/coisa", Outcome::load},
      {"orvel:sem-host", Outcome::load},
      {"http://orvel.localhost/index.html", Outcome::load},
      {"https://orvel.localhost/index.html", Outcome::load},
      {"http://sub.orvel.localhost/", Outcome::hand_over},
      // The service over https: either host, any path, query, fragment or port.
      {"https://www.orvellumatra.com.br/entrar", Outcome::load},
      {"https://orvellumatra.com.br/", Outcome::load},
      {"https://www.orvellumatra.com.br/a/b?c=1&d=2#e", Outcome::load},
      {"https://www.orvellumatra.com.br:8443/painel", Outcome::load},
      {"HTTPS://WWW.ORVELLUMATRA.COM.BR/Painel", Outcome::load},
      {"https://user:pw@www.orvellumatra.com.br/", Outcome::load},
      // The service over plain http leaves the window.
      {"http://www.orvellumatra.com.br/entrar", Outcome::hand_over},
      {"http://orvellumatra.com.br/", Outcome::hand_over},
      // Hosts that only look like the service's.
      {"https://outro.orvellumatra.com.br/", Outcome::hand_over},
      {"https://www.orvellumatra.com.br./", Outcome::hand_over},
      {"https://orvellumatra.com.br.estranho.test/", Outcome::hand_over},
      {"https://xorvellumatra.com.br/", Outcome::hand_over},
      {"https://www.orvellumatra.com.br@estranho.test/", Outcome::hand_over},
      {"https://estranho.test/www.orvellumatra.com.br/", Outcome::hand_over},
      {"https://estranho.test/?volta=https://www.orvellumatra.com.br/", Outcome::hand_over},
      {"https://estranho.test/#www.orvellumatra.com.br", Outcome::hand_over},
      {"https://[::1]/", Outcome::hand_over},
      {"https://127.0.0.1/", Outcome::hand_over},
      // Schemes shown whatever the host.
      {"about:blank", Outcome::load},
      {"about:srcdoc", Outcome::load},
      {"blob:https://www.orvellumatra.com.br/0f7a1c2e-7d4b-4e55-9a51-1c3bdb7c7f00", Outcome::load},
      {"blob:https://estranho.test/0f7a1c2e", Outcome::load},
      {"data:text/html;charset=utf-8;base64,PGgxPk9sw6E8L2gxPg==", Outcome::load},
      {"data:,", Outcome::load},
      // Handed to the system's mail, telephone and messaging handlers.
      {"mailto:contato@orvellumatra.com.br?subject=Ol%C3%A1", Outcome::hand_over},
      {"tel:+5511999990000", Outcome::hand_over},
      {"whatsapp://send?phone=5511999990000&text=Oi", Outcome::hand_over},
      {"https://estranho.test/pagina", Outcome::hand_over},
      {"http://estranho.test:8080/", Outcome::hand_over},
      // Everything else is dropped.
      {"file:///etc/passwd", Outcome::drop},
      {"ftp://ftp.orvellumatra.com.br/arquivo", Outcome::drop},
      {"javascript:alert(1)", Outcome::drop},
      {"sms:+5511999990000", Outcome::drop},
      {"wss://www.orvellumatra.com.br/", Outcome::drop},
      {"httpsx://www.orvellumatra.com.br/", Outcome::drop},
      {"mailto", Outcome::drop},
      {"", Outcome::drop},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.url), c.expected) << c.url;
}

TEST(Navigation, ComparesTheNamesItIsGiven) {
  const core::NavigationNames names{"app", "app.localhost", {"www.example.test", "example.test"}};
  const auto allowed = [&](const char* address) { return core::navegacao_permitida(*core::parse_url(address), names); };
  EXPECT_TRUE(allowed("app://x/"));
  EXPECT_TRUE(allowed("https://example.test/"));
  EXPECT_TRUE(allowed("http://app.localhost/"));
  EXPECT_FALSE(allowed("orvel://localhost/index.html"));
  EXPECT_FALSE(allowed("https://www.orvellumatra.com.br/"));
}

TEST(Url, SplitsTheSerialisedForm) {
  struct Case {
    const char* text;
    const char* scheme;
    std::optional<std::string> host, port;
    const char* path;
    std::optional<std::string> query, fragment;
  };
  const Case cases[] = {
      {"https://www.orvellumatra.com.br/a?b#c", "https", "www.orvellumatra.com.br", {}, "/a", "b", "c"},
      {"HTTPS://User:Pw@WWW.Example.TEST:8443/P?Q", "https", "www.example.test", "8443", "/P", "Q", {}},
      {"https://a@b@estranho.test/", "https", "estranho.test", {}, "/", {}, {}},
      {"https://[::1]:8080/x", "https", "[::1]", "8080", "/x", {}, {}},
      {"https://h.test?x=/y@z", "https", "h.test", {}, "/", "x=/y@z", {}},
      {"https://h.test#a?b", "https", "h.test", {}, "/", {}, "a?b"},
      {"orvel://localhost", "orvel", "localhost", {}, "", {}, {}},
      {"mailto:a@b.c?subject=x", "mailto", {}, {}, "a@b.c", "subject=x", {}},
      {"about:blank", "about", {}, {}, "blank", {}, {}},
      {"file:///etc/hosts", "file", {}, {}, "/etc/hosts", {}, {}},
  };
  for (const Case& c : cases) {
    const auto url = core::parse_url(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->text, c.text);
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
    EXPECT_EQ(url->query, c.query) << c.text;
    EXPECT_EQ(url->fragment, c.fragment) << c.text;
  }
  for (const char* bad : {"", ":x", "1http://a/", "ht tp://a/", "sem-esquema"}) EXPECT_FALSE(core::parse_url(bad)) << bad;
}

}  // namespace
