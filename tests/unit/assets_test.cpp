// Requests to the asset origin, answered from a small table and from the real embedded one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/asset_table.hpp"
#include "core/assets.hpp"
#include "core/textos.hpp"

namespace {

constexpr std::string_view origin = "orvel://localhost";

std::string body_text(const core::AssetResponse& r) { return std::string(r.body.begin(), r.body.end()); }

// A fake table: key → content.
core::AssetLookup table(std::map<std::string, std::string, std::less<>> entries) {
  return [entries = std::move(entries)](std::string_view key) -> std::optional<std::vector<unsigned char>> {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return std::vector<unsigned char>(it->second.begin(), it->second.end());
  };
}

const core::AssetLookup ui = table({{"/index.html", "START"},
                                      {"/logo.svg", "LOGO"},
                                      {"/docs/index.html", "DOCS"},
                                      {"/a b/c.css", "SPACED"},
                                      {"/ação.txt", "UNICODE"},
                                      {"/\xEF\xBF\xBD.txt", "REPLACED"}});

struct Case {
  std::string uri;
  std::string body;
  std::string type;
};

class AssetRequest : public testing::TestWithParam<Case> {};

TEST_P(AssetRequest, FindsEntryAndType) {
  const Case& c = GetParam();
  const core::AssetResponse r = core::resolve_asset(c.uri, origin, ui);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(body_text(r), c.body);
  EXPECT_EQ(r.content_type, c.type);
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(r.headers[0].second, origin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AssetRequest,
    testing::Values(
        // The origin alone, with "/", and with "/index.html" all give the start page.
        Case{"orvel://localhost", "START", "text/html"}, Case{"orvel://localhost/", "START", "text/html"},
        Case{"orvel://localhost/index.html", "START", "text/html"},
        // Query and fragment play no part.
        Case{"orvel://localhost/logo.svg", "LOGO", "image/svg+xml"},
        Case{"orvel://localhost/logo.svg?v=2", "LOGO", "image/svg+xml"},
        Case{"orvel://localhost/logo.svg#frag", "LOGO", "image/svg+xml"},
        Case{"orvel://localhost/?x=1/logo.svg", "START", "text/html"},
        // One trailing "/" is removed.
        Case{"orvel://localhost/logo.svg/", "LOGO", "image/svg+xml"},
        // The candidates in order: the path, ".html", "/index.html", then the start page.
        Case{"orvel://localhost/index", "START", "text/html"}, Case{"orvel://localhost/docs", "DOCS", "text/html"},
        Case{"orvel://localhost/docs/", "DOCS", "text/html"},
        Case{"orvel://localhost/entrar", "START", "text/html"},
        // Percent-decoding, also of the dot; bytes that are not UTF-8 become U+FFFD.
        Case{"orvel://localhost/logo%2Esvg", "LOGO", "image/svg+xml"},
        Case{"orvel://localhost/a%20b/c.css", "SPACED", "text/css"},
        Case{"orvel://localhost/a%C3%A7%C3%A3o.txt", "UNICODE", "text/plain"},
        Case{"orvel://localhost/%FF.txt", "REPLACED", "text/plain"},
        // Keys are case-sensitive: the logo in capitals falls back to the start page, typed by
        // its own path.
        Case{"orvel://localhost/LOGO.SVG", "START", "text/html"},
        Case{"orvel://localhost/Logo.svg", "START", "image/svg+xml"},
        // A type comes from the requested path, not from the entry that was found.
        Case{"orvel://localhost/missing.js", "START", "text/javascript"},
        Case{"orvel://localhost/dados.json", "START", "application/json"},
        Case{"orvel://localhost/noextension", "START", "text/html"},
        // Without a dot in the last segment there is no extension, whatever the name spells.
        Case{"orvel://localhost/svg", "START", "text/html"}, Case{"orvel://localhost/css", "START", "text/html"},
        Case{"orvel://localhost/js", "START", "text/html"}, Case{"orvel://localhost/v1.2/json", "START", "text/html"},
        Case{"orvel://localhost/a.b/c.css", "START", "text/css"},
        // Text that does not begin with the origin gives an empty path; text that merely
        // begins with the origin's characters keeps the rest as its path.
        Case{"https://orvel.localhost/logo.svg", "START", "text/html"},
        Case{"orvel://localhostX/logo.svg", "START", "image/svg+xml"},
        // Only one leading "/" is removed, and a candidate that begins with "/" gets no second one.
        Case{"orvel://localhost//logo.svg", "LOGO", "image/svg+xml"}));

TEST(AssetRequest, NothingFoundIs500PlainText) {
  const core::AssetResponse r = core::resolve_asset("orvel://localhost/x", origin, table({}));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.content_type, "text/plain");
  EXPECT_FALSE(r.body.empty());
}

TEST(EmbeddedTable, HoldsTheStartPageTheNoticePageTheirStylesheetAndTheLogo) {
  std::vector<std::string> keys;
  for (const auto& e : core::asset_table::all()) keys.emplace_back(e.key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"/aviso.html", "/estilo.css", "/index.html", "/logo.svg"}));

  const auto notice = core::asset_table::get("/aviso.html");
  ASSERT_TRUE(notice);
  EXPECT_NE(std::string(notice->begin(), notice->end()).find("const SITE = \"https://www.orvellumatra.com.br\";"),
            std::string::npos);

  const auto page = core::asset_table::get("/index.html");
  ASSERT_TRUE(page);
  const std::string html(page->begin(), page->end());
  EXPECT_TRUE(html.starts_with("<!doctype html>"));
  // The build constants reached the page.
  EXPECT_NE(html.find("const SITE = \"https://www.orvellumatra.com.br\";"), std::string::npos);
  EXPECT_NE(html.find("© Orvel Lumatra"), std::string::npos);
  EXPECT_EQ(html.find("@SERVICE_BASE_URL@"), std::string::npos);

  const auto logo = core::asset_table::get("/logo.svg");
  ASSERT_TRUE(logo);
  EXPECT_NE(std::string(logo->begin(), logo->end()).find("<svg"), std::string::npos);
}

// The pages are built from the table of interface texts: each shows the table's words, the
// product's name filled in, and nothing is left of the build's placeholders.
TEST(EmbeddedTable, ThePagesShowTheTextsOfTheTable) {
  namespace t = core::textos;
  const std::string_view produto = "Orvel Lumatra";
  const struct {
    const char* key;
    std::vector<std::string_view> texts;
  } pages[] = {
      {"/index.html", {t::abrindo, t::sem_conexao, t::tentar_de_novo}},
      {"/aviso.html", {t::pagina_parou, t::recarregar, t::conexao_falhou, t::conexao_insegura, t::tentar_de_novo}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.key);
    const auto bytes = core::asset_table::get(page.key);
    ASSERT_TRUE(bytes);
    const std::string html(bytes->begin(), bytes->end());
    EXPECT_NE(html.find("<title>" + std::string(produto) + "</title>"), std::string::npos);
    for (std::string_view text : page.texts) {
      // Whole, as a script's string or an element's content.
      const std::string shown = t::preencher(text, {{"produto", produto}});
      const bool whole = html.find('"' + shown + '"') != std::string::npos || html.find('>' + shown + '<') != std::string::npos;
      EXPECT_TRUE(whole) << shown;
    }
    EXPECT_EQ(html.find("{produto}"), std::string::npos);
    EXPECT_EQ(html.find("@TEXTO_"), std::string::npos);
    EXPECT_EQ(html.find("@PRODUCT_NAME@"), std::string::npos);
  }
}

TEST(EmbeddedTable, LookupIsExact) {
  for (const char* key : {"index.html", "/index.htm", "/index.html ", "/INDEX.HTML", "/logo.svg\n", ""})
    EXPECT_FALSE(core::asset_table::get(key)) << key;
}

TEST(EmbeddedTable, EveryGetIsAFreshBuffer) {
  auto a = core::asset_table::get("/logo.svg");
  auto b = core::asset_table::get("/logo.svg");
  ASSERT_TRUE(a && b);
  (*a)[0] = 'X';
  EXPECT_NE((*a)[0], (*b)[0]);
}

}  // namespace
