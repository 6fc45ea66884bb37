// The print command's rules: arguments, title, address, label and when a number is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/imprimir.hpp"
#include "core/textos.hpp"

namespace {

using nlohmann::json;

TEST(Impressao, TitleDropsEveryTrailingPdfAndNothingElse) {
  const char* const untitled = core::textos::impressao_sem_nome.data();
  struct Case {
    const char* nome;
    const char* title;
  };
  const Case cases[] = {
      {"relatorio.pdf", "relatorio"},
      {"relatorio.pdf.pdf", "relatorio"},
      {"relatorio.PDF", "relatorio.PDF"},
      {"relatorio.Pdf", "relatorio.Pdf"},
      {".pdf", untitled},
      {".pdf.pdf", untitled},
      {"", untitled},
      {"   ", "   "},
      {" relatorio.pdf ", " relatorio.pdf "},
      {"a.pdfx", "a.pdfx"},
      {"a.pd", "a.pd"},
      {"pdf", "pdf"},
      {"Relatório de vendas.pdf", "Relatório de vendas"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::imprimir::titulo(c.nome), c.title) << '"' << c.nome << '"';
}

TEST(Impressao, AddressCarriesTheUtf8BytesInBase64) {
  struct Case {
    std::string html;
    std::string address;
  };
  const Case cases[] = {
      {"", "data:text/html;charset=utf-8;base64,"},
      {"<p>a</p>", "data:text/html;charset=utf-8;base64,PHA+YTwvcD4="},
      {"<p>ab</p>", "data:text/html;charset=utf-8;base64,PHA+YWI8L3A+"},
      {"Olá, ç €", "data:text/html;charset=utf-8;base64,T2zDoSwgw6cg4oKs"},
      {"?#/+", "data:text/html;charset=utf-8;base64,PyMvKw=="},
  };
  for (const Case& c : cases) {
    const auto url = core::imprimir::endereco(c.html);
    ASSERT_TRUE(url) << c.html;
    EXPECT_EQ(url->text, c.address);
    EXPECT_EQ(url->scheme, "data");
    EXPECT_FALSE(url->fragment) << c.html;
    EXPECT_FALSE(url->query) << c.html;
  }
}

TEST(Impressao, ArgumentsAreReadByNameAndType) {
  struct Case {
    json args;
    std::optional<std::string> error;  // none: accepted
  };
  const std::string p = "invalid arguments for command imprimir: ";
  const Case cases[] = {
      {{{"html", "<p>x</p>"}, {"nome", "a.pdf"}}, {}},
      {{{"html", ""}, {"nome", ""}, {"extra", 1}}, {}},
      {{{"nome", "a.pdf"}}, p + "missing key \"html\""},
      {{{"html", "<p>x</p>"}}, p + "missing key \"nome\""},
      {json::object(), p + "missing key \"html\""},  // html is read first
      {{{"html", 1}, {"nome", "a"}}, p + "key \"html\" must be a string, not number"},
      {{{"html", "x"}, {"nome", nullptr}}, p + "key \"nome\" must be a string, not null"},
      {{{"html", "x"}, {"nome", json::array({"a"})}}, p + "key \"nome\" must be a string, not array"},
      {{{"html", json::object()}, {"nome", 2}}, p + "key \"html\" must be a string, not object"},
      {{{"HTML", "x"}, {"nome", "a"}}, p + "missing key \"html\""},
      {nullptr, p + "missing key \"html\""},
      {json::array({"<p>x</p>", "a.pdf"}), p + "missing key \"html\""},
      {"texto", p + "missing key \"html\""},
  };
  for (const Case& c : cases) {
    const auto a = core::imprimir::ler_argumentos(c.args);
    if (c.error) {
      ASSERT_FALSE(a) << c.args.dump();
      EXPECT_EQ(a.error(), *c.error);
    } else {
      ASSERT_TRUE(a) << c.args.dump() << ": " << a.error();
      EXPECT_EQ(a->html, c.args["html"]);
      EXPECT_EQ(a->nome, c.args["nome"]);
    }
  }
}

TEST(Impressao, ANumberIsTakenOnlyForAWindowThatWillBeBuilt) {
  std::atomic<uint32_t> counter{0};
  const auto first = core::imprimir::preparar({{"html", "<h1>Olá</h1>"}, {"nome", "venda.pdf"}}, counter);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->rotulo, "impressao-0");
  EXPECT_EQ(first->titulo, "venda");
  EXPECT_EQ(first->endereco, "data:text/html;charset=utf-8;base64,PGgxPk9sw6E8L2gxPg==");

  EXPECT_FALSE(core::imprimir::preparar({{"html", "<p>x</p>"}}, counter));
  EXPECT_FALSE(core::imprimir::preparar({{"nome", "x"}, {"html", false}}, counter));
  EXPECT_EQ(counter.load(), 1u);

  const auto second = core::imprimir::preparar({{"html", ""}, {"nome", ""}}, counter);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->rotulo, "impressao-1");
  EXPECT_EQ(second->titulo, core::textos::impressao_sem_nome);

  counter = 4294967295u;  // the last number of a run; the next one wraps
  EXPECT_EQ(core::imprimir::preparar({{"html", ""}, {"nome", "x"}}, counter)->rotulo, "impressao-4294967295");
  EXPECT_EQ(core::imprimir::rotulo(0), "impressao-0");
  EXPECT_EQ(core::imprimir::rotulo(10), "impressao-10");
}

// A decoder of its own, so that the check does not share a fault with the encoder.
std::optional<std::string> base64_decode(std::string_view text) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int pad = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      uint32_t v = 0;
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++pad;
      } else {
        if (pad) return std::nullopt;  // data after padding
        const size_t pos = alphabet.find(c);
        if (pos == std::string_view::npos) return std::nullopt;
        v = static_cast<uint32_t>(pos);
      }
      group = group << 6 | v;
    }
    out += static_cast<char>(group >> 16);
    if (pad < 2) out += static_cast<char>(group >> 8 & 0xFF);
    if (pad < 1) out += static_cast<char>(group & 0xFF);
  }
  return out;
}

TEST(Impressao, ATenMegabyteDocumentKeepsEveryByte) {
  std::string html = "<!doctype html><meta charset=utf-8><pre>";
  while (html.size() < 10 * 1024 * 1024) html += "Relatório çãõ € 0123456789\n";
  html += "fim";  // a length that is no multiple of 3: the last group is padded
  const auto url = core::imprimir::endereco(html);
  ASSERT_TRUE(url);
  const std::string_view prefix = core::imprimir::prefixo_do_endereco;
  ASSERT_TRUE(url->text.starts_with(prefix));
  const std::optional<std::string> decoded = base64_decode(std::string_view(url->text).substr(prefix.size()));
  ASSERT_TRUE(decoded) << "not base64";
  ASSERT_EQ(decoded->size(), html.size());
  EXPECT_TRUE(*decoded == html) << "the bytes differ from offset "
                                << std::mismatch(decoded->begin(), decoded->end(), html.begin()).first - decoded->begin();
}

}  // namespace
