#include <gtest/gtest.h>

#include <string>

#include "core/oferta_de_atualizacao.hpp"
#include "registro.hpp"

namespace {

using core::mensagem_da_oferta;
using core::oferta_para;
using core::VersaoPublicada;

const std::string base_message =
    "Há uma versão nova do programa Orvel Lumatra (1.2.0). Você está com a 1.0.0.\n\n"
    "Baixe e instale por cima: seus dados continuam no sistema.";

TEST(UpdateMessage, NotesParagraphOnlyWhenNotBlank) {
  const struct {
    std::string name;
    std::optional<std::string> notas;
    std::string tail;
  } cases[] = {
      {"absent", std::nullopt, ""},
      {"empty", "", ""},
      {"spaces and line breaks", " \n\r\n\t ", ""},
      {"Unicode white space", "\u00A0\u2003\u3000\u2028\u0085", ""},
      {"text", "Correções na impressão", "\n\nNovidades: Correções na impressão"},
      {"kept untrimmed", " Novo relatório\n", "\n\nNovidades:  Novo relatório\n"},
      {"zero-width space is not white space", "\u200B", "\n\nNovidades: \u200B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VersaoPublicada doc;
    doc.versao = "1.2.0";
    doc.notas = c.notas;
    EXPECT_EQ(mensagem_da_oferta(doc, "1.0.0", "Orvel Lumatra"), base_message + c.tail);
  }
}

TEST(UpdateMessage, VersionShownAsReceived) {
  VersaoPublicada doc;
  doc.versao = "+2.0-rc.1 ";
  EXPECT_EQ(mensagem_da_oferta(doc, "1.0.0", "Orvel Lumatra"),
            "Há uma versão nova do programa Orvel Lumatra (+2.0-rc.1 ). Você está com a 1.0.0.\n\n"
            "Baixe e instale por cima: seus dados continuam no sistema.");
}

TEST(UpdateOffer, DownloadAddress) {
  const struct {
    std::string name;
    std::string body;
    std::string url;
  } cases[] = {
      {"linux given", R"({"versao":"1.2.0","linux":"https://cdn.example/orvel.deb"})", "https://cdn.example/orvel.deb"},
      {"linux absent", R"({"versao":"1.2.0"})", "https://www.orvellumatra.com.br/baixar"},
      {"linux null", R"({"versao":"1.2.0","linux":null})", "https://www.orvellumatra.com.br/baixar"},
      {"linux over http", R"({"versao":"1.2.0","linux":"http://cdn.example/orvel.deb"})", "https://www.orvellumatra.com.br/baixar"},
      {"linux over HTTP in capitals", R"({"versao":"1.2.0","linux":"HTTP://cdn.example/orvel.deb"})", "https://www.orvellumatra.com.br/baixar"},
      {"linux over HTTPS in capitals", R"({"versao":"1.2.0","linux":"HTTPS://cdn.example/orvel.deb"})", "HTTPS://cdn.example/orvel.deb"},
      // Only a web address is opened: anything else gives the download page.
      {"linux empty", R"({"versao":"1.2.0","linux":""})", "https://www.orvellumatra.com.br/baixar"},
      {"linux not an address", R"({"versao":"1.2.0","linux":" x "})", "https://www.orvellumatra.com.br/baixar"},
      {"linux a file", R"({"versao":"1.2.0","linux":"file:///usr/bin/sh"})", "https://www.orvellumatra.com.br/baixar"},
      {"linux mail", R"({"versao":"1.2.0","linux":"mailto:a@b.test"})", "https://www.orvellumatra.com.br/baixar"},
      {"linux a custom scheme", R"({"versao":"1.2.0","linux":"apt://orvel-lumatra"})", "https://www.orvellumatra.com.br/baixar"},
      {"other editions' fields unused", R"({"versao":"1.2.0","mac":"https://m","windows":"https://w"})",
       "https://www.orvellumatra.com.br/baixar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto offer = oferta_para(200, c.body, registro());
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->download_url, c.url);
    EXPECT_EQ(offer->message, base_message);
  }
}

TEST(UpdateOffer, NothingToShow) {
  const struct {
    std::string name;
    long status;
    std::string body;
  } cases[] = {
      {"same version", 200, R"({"versao":"1.0.0"})"},
      {"older version", 200, R"({"versao":"0.9.9"})"},
      {"not a document", 200, "not json"},
      {"not found", 404, R"({"versao":"9.0.0"})"},
      {"server error", 500, R"({"versao":"9.0.0"})"},
      {"first error status", 400, R"({"versao":"9.0.0"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(oferta_para(c.status, c.body, registro()).has_value());
  }
  // Below 400 the body decides.
  EXPECT_TRUE(oferta_para(399, R"({"versao":"9.0.0"})", registro()).has_value());
  EXPECT_TRUE(oferta_para(203, R"({"versao":"9.0.0","notas":"x"})", registro()).has_value());
}

// The version, product and service address are the record's, whatever the build's are.
TEST(UpdateOffer, ReadsTheRecordItIsGiven) {
  core::Configuracao outro = registro();
  outro.identidade.version = "1.5.0";
  outro.identidade.product_name = "Outro";
  outro.endereco_do_servico = "https://outro.test";
  EXPECT_FALSE(oferta_para(200, R"({"versao":"1.2.0"})", outro).has_value());
  const auto offer = oferta_para(200, R"({"versao":"2.0.0"})", outro);
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->download_url, "https://outro.test/baixar");
  EXPECT_TRUE(offer->message.starts_with("Há uma versão nova do programa Outro (2.0.0). Você está com a 1.5.0."))
      << offer->message;
}

}  // namespace
