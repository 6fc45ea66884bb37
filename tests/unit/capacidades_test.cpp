// The capability set: which calls over the command bridge may run.
#include <gtest/gtest.h>

#include "core/capacidades.hpp"
#include "core/configuracao.hpp"

namespace {

// The program's own settings, built once; each test checks that they exist before using them.
const std::expected<core::Configuracao, std::string>& program_settings() {
  static const auto settings = core::montar_configuracao();
  return settings;
}

TEST(Capabilities, TheProgramGrantsOnlyImprimirToItsOwnPagesInTheMainWindow) {
  const auto& settings = program_settings();
  ASSERT_TRUE(settings) << settings.error();
  const core::Capacidades& set = settings->capacidades;
  struct Case {
    const char* command;
    const char* window;
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      // The embedded start page and the service's https pages, in the main window.
      {"imprimir", "principal", "orvel://localhost/index.html", true},
      {"imprimir", "principal", "orvel://localhost", true},
      {"imprimir", "principal", "orvel://localhost/?x=1#y", true},
      {"imprimir", "principal", "https://www.orvellumatra.com.br/entrar", true},
      {"imprimir", "principal", "https://orvellumatra.com.br/", true},
      {"imprimir", "principal", "https://www.orvellumatra.com.br/a/b?c=1&d=2#frag", true},
      {"imprimir", "principal", "https://www.orvellumatra.com.br", true},
      {"imprimir", "principal", "https://user:pw@www.orvellumatra.com.br/", true},
      // Look-alikes of the asset origin.
      {"imprimir", "principal", "orvel://localhost:1/index.html", false},
      {"imprimir", "principal", "orvel://localhostx/index.html", false},
      {"imprimir", "principal", "orvel://localhost@estranho.test/", false},
      {"imprimir", "principal", "orvel://outro/index.html", false},
      {"imprimir", "principal", "http://orvel.localhost/index.html", false},
      // The service's hosts in any other form.
      {"imprimir", "principal", "http://www.orvellumatra.com.br/", false},
      {"imprimir", "principal", "http://orvellumatra.com.br/", false},
      {"imprimir", "principal", "https://www.orvellumatra.com.br:8443/", false},
      {"imprimir", "principal", "https://outro.orvellumatra.com.br/", false},
      {"imprimir", "principal", "https://www.orvellumatra.com.br./", false},
      {"imprimir", "principal", "https://www.orvellumatra.com.br@estranho.test/", false},
      {"imprimir", "principal", "https://estranho.test/?u=https://www.orvellumatra.com.br/", false},
      {"imprimir", "principal", "wss://www.orvellumatra.com.br/", false},
      // Other schemes that a window can show.
      {"imprimir", "principal", "data:text/html,<p>x</p>", false},
      {"imprimir", "principal", "about:blank", false},
      {"imprimir", "principal", "blob:https://www.orvellumatra.com.br/0f7a1c2e", false},
      {"imprimir", "principal", "", false},
      // Print windows, whatever they show.
      {"imprimir", "impressao-0", "data:text/html;charset=utf-8;base64,PHA+eDwvcD4=", false},
      {"imprimir", "impressao-1", "https://www.orvellumatra.com.br/", false},
      {"imprimir", "impressao-2", "orvel://localhost/index.html", false},
      {"imprimir", "principal2", "orvel://localhost/index.html", false},
      {"imprimir", "", "orvel://localhost/index.html", false},
      // No other command, from anywhere.
      {"Imprimir", "principal", "orvel://localhost/index.html", false},
      {"imprimir ", "principal", "orvel://localhost/index.html", false},
      {"plugin:dialog|message", "principal", "orvel://localhost/index.html", false},
      {"plugin:dialog|ask", "principal", "https://www.orvellumatra.com.br/", false},
      {"plugin:opener|open_url", "principal", "https://www.orvellumatra.com.br/", false},
      {"plugin:window|close", "principal", "orvel://localhost/index.html", false},
      {"", "principal", "orvel://localhost/index.html", false},
  };
  // The web view carries a label of its own, so a grant that looked at it instead of the
  // window's label would fail the rows above.
  for (const Case& c : cases)
    EXPECT_EQ(set.permite({c.command, c.window, "vista", c.address}), c.allowed)
        << c.command << " from " << c.window << " at " << c.address;
  EXPECT_FALSE(set.permite({"imprimir", "impressao-0", "principal", "orvel://localhost/index.html"}))
      << "a web view labelled principal in a print window";
}

TEST(Capabilities, AGrantAppliesByWindowOrWebViewLabelAndDenyWins) {
  core::Capacidades set;
  set.origem_local = "app://localhost";
  core::Concessao by_window{"cmd", {true, {}}, {"main-*"}, {}};
  core::Concessao by_view{"cmd", {true, {}}, {}, {"view-?"}};
  set.permitir = {by_window, by_view};
  EXPECT_TRUE(set.permite({"cmd", "main-1", "x", "app://localhost/"}));
  EXPECT_TRUE(set.permite({"cmd", "x", "view-?", "app://localhost/"}));  // "?" is no wildcard
  EXPECT_FALSE(set.permite({"cmd", "x", "view-1", "app://localhost/"}));
  EXPECT_FALSE(set.permite({"cmd", "main", "main", "app://localhost/"}));
  EXPECT_FALSE(set.permite({"cmd", "main-1", "x", "https://h.test/"}));  // local grants only

  set.negar = {core::Concessao{"cmd", {true, {}}, {"main-2"}, {}}};
  EXPECT_TRUE(set.permite({"cmd", "main-1", "x", "app://localhost/"}));
  EXPECT_FALSE(set.permite({"cmd", "main-2", "x", "app://localhost/"}));
}

TEST(UrlPattern, EmptyPartsBecomeWildcards) {
  struct Case {
    const char* pattern;
    const char* url;
    bool matches;
  };
  const Case cases[] = {
      {"https://h.test", "https://h.test/any/path?q#f", true},  // no path, query or fragment
      {"https://h.test/", "https://h.test/any", true},           // "/" path
      {"https://h.test/?#", "https://h.test/x?y#z", true},       // empty query and fragment
      {"https://h.test/a/*", "https://h.test/a/b/c", true},
      {"https://h.test/a/*", "https://h.test/b", false},
      {"https://h.test/a", "https://h.test/a?x", true},
      {"https://h.test/a", "https://h.test/ab", false},
      {"https://h.test/*?x=1", "https://h.test/p?x=1", true},
      {"https://h.test/*?x=1", "https://h.test/p?x=2", false},
      {"https://h.test/*#top", "https://h.test/p#top", true},
      {"https://h.test/*#top", "https://h.test/p#end", false},
      {"https://*.h.test/*", "https://a.b.h.test/", true},
      {"https://*.h.test/*", "https://h.test/", false},
      {"https://h.test/*", "http://h.test/", false},
      {"https://h.test/*", "https://h.test:444/", false},  // no port in the pattern: none in the URL
      {"https://h.test:444/*", "https://h.test:444/", true},
      {"https://h.test:*/*", "https://h.test:1/", true},
      {"https://h.test/*", "https://u:p@h.test/", true},  // user information plays no part
      {"https://h.test/*", "mailto:x@h.test", false},
  };
  for (const Case& c : cases) {
    const auto pattern = core::UrlPattern::parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(*core::parse_url(c.url)), c.matches) << c.pattern << " ~ " << c.url;
  }
  EXPECT_FALSE(core::UrlPattern::parse("nada"));
  EXPECT_FALSE(core::UrlPattern::parse("mailto:x@y"));
}

TEST(Glob, StarMatchesAnyRun) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"principal", "principal", true}, {"principal", "principal2", false}, {"principal", "Principal", false},
      {"*", "", true},                  {"impressao-*", "impressao-12", true}, {"impressao-*", "impressao", false},
      {"a*b*c", "aXbYbZc", true},       {"a*b*c", "aXbYbZ", false},          {"**", "x", true},
      {"", "", true},                   {"", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(core::glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

}  // namespace
