// The in-window rule over the names it is given, and the URL split the rules read. What the
// navigation hook does with every kind of address is in tests/app/hooks_test.cpp.
#include <gtest/gtest.h>

#include "core/url.hpp"
#include "core/navigation.hpp"

namespace {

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
