// The in-window rule over the names it is given, and the URL split the rules read. What the
// navigation hook does with every kind of address is in tests/app/ganchos_test.cpp.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "core/navegacao.hpp"
#include "core/url.hpp"
#include "registro.hpp"

namespace {

TEST(Navigation, ComparesTheNamesOfTheRecord) {
  core::Configuracao c;
  c.esquema_local = "app";
  c.hosts_do_servico = {"www.example.test", "example.test"};
  const auto allowed = [&](const char* address) { return core::navegacao_permitida(*core::parse_url(address), c); };
  EXPECT_TRUE(allowed("app://x/"));
  EXPECT_TRUE(allowed("https://example.test/"));
  EXPECT_TRUE(allowed("https://www.example.test:8443/"));
  EXPECT_FALSE(allowed("http://app.localhost/"));
  EXPECT_FALSE(allowed("https://app.localhost/"));
  EXPECT_FALSE(allowed("orvel://localhost/index.html"));
  EXPECT_FALSE(allowed("https://www.orvellumatra.com.br/"));
  EXPECT_EQ(core::rumo(*core::parse_url("https://example.test/"), {}, c), core::Rumo::mostrar);
  EXPECT_EQ(core::rumo(*core::parse_url("https://www.orvellumatra.com.br/"), {}, c), core::Rumo::entregar);
}

// The one rule for every address that leaves: what asks, which frame, whether the user clicked.
TEST(Navigation, OneRuleForEveryAddressThatLeaves) {
  using core::Rumo;
  using core::Pedido;
  using core::Quadro;
  constexpr Rumo show = Rumo::mostrar, hand = Rumo::entregar, drop = Rumo::descartar;
  struct Case {
    const char* url;
    Pedido pedido;
    Quadro quadro;
    bool gesto;
    Rumo expected;
  };
  const Case cases[] = {
      // Navigations that the window shows, in either frame, with or without a click.
      {"https://www.orvellumatra.com.br/entrar", Pedido::navegacao, Quadro::topo, false, show},
      {"https://orvellumatra.com.br/quadro", Pedido::navegacao, Quadro::subquadro, false, show},
      {"orvel://localhost/aviso.html", Pedido::navegacao, Quadro::topo, true, show},
      {"data:text/html,x", Pedido::navegacao, Quadro::subquadro, false, show},
      {"about:srcdoc", Pedido::navegacao, Quadro::subquadro, false, show},
      // The program never serves its pages over http(s): the local host name leaves like any host.
      {"http://orvel.localhost/index.html", Pedido::navegacao, Quadro::topo, false, hand},
      {"https://orvel.localhost/index.html", Pedido::navegacao, Quadro::subquadro, false, drop},
      // A refused web, mail or telephone address: the top frame hands it over with or without a
      // click (a script's navigation keeps the table); a frame only when the user clicked in it.
      {"https://estranho.test/", Pedido::navegacao, Quadro::topo, false, hand},
      {"https://estranho.test/", Pedido::navegacao, Quadro::topo, true, hand},
      {"https://estranho.test/mapa", Pedido::navegacao, Quadro::subquadro, false, drop},
      {"https://estranho.test/mapa", Pedido::navegacao, Quadro::subquadro, true, hand},
      {"http://www.orvellumatra.com.br/", Pedido::navegacao, Quadro::subquadro, false, drop},
      {"http://www.orvellumatra.com.br/", Pedido::navegacao, Quadro::topo, false, hand},
      {"mailto:a@orvellumatra.com.br", Pedido::navegacao, Quadro::subquadro, false, drop},
      {"mailto:a@orvellumatra.com.br", Pedido::navegacao, Quadro::subquadro, true, hand},
      {"tel:+5511999990000", Pedido::navegacao, Quadro::topo, false, hand},
      // Other schemes are dropped whatever asks.
      {"file:///etc/hostname", Pedido::navegacao, Quadro::topo, true, drop},
      {"ftp://ftp.orvellumatra.com.br/", Pedido::navegacao, Quadro::subquadro, true, drop},
      // New windows never open: the scheme alone decides, with or without a click, the
      // service's own addresses too.
      {"https://www.orvellumatra.com.br/popup", Pedido::nova_janela, Quadro::topo, false, hand},
      {"https://estranho.test/", Pedido::nova_janela, Quadro::subquadro, false, hand},
      {"whatsapp://send?phone=1", Pedido::nova_janela, Quadro::topo, true, hand},
      {"about:blank", Pedido::nova_janela, Quadro::topo, true, drop},
      {"orvel://localhost/index.html", Pedido::nova_janela, Quadro::topo, true, drop},
      {"file:///etc/hostname", Pedido::nova_janela, Quadro::topo, true, drop},
      // The update offer's address: only a web address is opened.
      {"https://www.orvellumatra.com.br/baixar", Pedido::atualizacao, Quadro::topo, true, hand},
      {"https://estranho.test/orvel.deb", Pedido::atualizacao, Quadro::topo, true, hand},
      {"http://www.orvellumatra.com.br/baixar", Pedido::atualizacao, Quadro::topo, true, hand},
      {"mailto:a@orvellumatra.com.br", Pedido::atualizacao, Quadro::topo, true, drop},
      {"file:///usr/bin/sh", Pedido::atualizacao, Quadro::topo, true, drop},
      {"orvel://localhost/index.html", Pedido::atualizacao, Quadro::topo, true, drop},
      {"whatsapp://send?phone=1", Pedido::atualizacao, Quadro::topo, true, drop},
  };
  for (const Case& c : cases) {
    const auto url = core::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(core::rumo(*url, {c.pedido, c.quadro, c.gesto}, registro()), c.expected)
        << c.url << " pedido " << static_cast<int>(c.pedido) << " quadro " << static_cast<int>(c.quadro) << " gesto "
        << c.gesto;
  }
}

// The document filter is the in-window rule in the engine's content-rule form: read here with the
// engine's semantics (rules in order; "block" marks the document, "ignore-previous-rules" clears
// the marks before it), it blocks exactly the documents that the rule does not show, and the
// engine's loads of no other kind (a notification's icon among them) go where documents may.
TEST(Navigation, DocumentFilterBlocksWhatTheWindowDoesNotShow) {
  const nlohmann::json rules = nlohmann::json::parse(core::filtro_de_documentos(registro()));
  const auto blocked = [&](const std::string& url) {
    bool block = false;
    for (const auto& r : rules) {
      EXPECT_EQ(r["trigger"]["resource-type"], nlohmann::json::array({"document", "other"}));
      const std::regex filter(r["trigger"]["url-filter"].get<std::string>(), std::regex::icase);
      if (!std::regex_search(url, filter)) continue;
      block = r["action"]["type"] == "block";
    }
    return block;
  };
  for (const char* address : {
           "https://www.orvellumatra.com.br/entrar", "https://orvellumatra.com.br/", "https://www.orvellumatra.com.br:8443/x",
           "https://u:p@www.orvellumatra.com.br/", "orvel://localhost/index.html", "about:blank", "about:srcdoc",
           "blob:https://estranho.test/1", "data:text/html,x", "http://www.orvellumatra.com.br/",
           "https://orvel.localhost/", "https://outro.orvellumatra.com.br/", "https://www.orvellumatra.com.br./",
           "https://www.orvellumatra.com.br@estranho.test/", "https://www.orvellumatra.com.br:x@estranho.test/",
           "https://wwwxorvellumatra.com.br/", "https://orvellumatra.com.br.estranho.test/",
           "https://estranho.test/https://www.orvellumatra.com.br/", "mailto:a@orvellumatra.com.br",
           "file:///etc/hostname", "orvelx://localhost/", "xorvel://localhost/", "aboutx:blank"}) {
    EXPECT_EQ(blocked(address), !core::navegacao_permitida(*core::parse_url(address), registro())) << address;
  }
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
