// Which permission requests are granted, denied or asked about, and the question's text.
#include <gtest/gtest.h>

#include <vector>

#include "core/permissoes.hpp"
#include "registro.hpp"

namespace {

using core::Permissao;
using core::Resposta;

TEST(Permissions, DecisionByAddressWindowAndKind) {
  struct Case {
    const char* address;
    const char* window;
    Permissao kind;
    Resposta expected;
    const char* host;
  };
  const Case cases[] = {
      // The main window's service pages: notifications granted, devices asked, the rest denied.
      {"https://www.orvellumatra.com.br/painel", "principal", Permissao::notificacoes, Resposta::conceder, "www.orvellumatra.com.br"},
      {"https://orvellumatra.com.br/", "principal", Permissao::notificacoes, Resposta::conceder, "orvellumatra.com.br"},
      {"https://www.orvellumatra.com.br/video", "principal", Permissao::camera, Resposta::perguntar, "www.orvellumatra.com.br"},
      {"https://www.orvellumatra.com.br/a?b#c", "principal", Permissao::microfone, Resposta::perguntar, "www.orvellumatra.com.br"},
      {"https://orvellumatra.com.br/reuniao", "principal", Permissao::tela, Resposta::perguntar, "orvellumatra.com.br"},
      {"HTTPS://WWW.ORVELLUMATRA.COM.BR/", "principal", Permissao::localizacao, Resposta::perguntar, "www.orvellumatra.com.br"},
      {"https://www.orvellumatra.com.br/jogo", "principal", Permissao::outra, Resposta::negar, ""},
      // Other windows: print windows (and any other label) are never heard.
      {"https://www.orvellumatra.com.br/", "impressao-0", Permissao::notificacoes, Resposta::negar, ""},
      {"https://www.orvellumatra.com.br/", "impressao-3", Permissao::camera, Resposta::negar, ""},
      {"https://www.orvellumatra.com.br/", "", Permissao::localizacao, Resposta::negar, ""},
      {"https://www.orvellumatra.com.br/", "Principal", Permissao::localizacao, Resposta::negar, ""},
      // Other origins in the main window.
      {"orvel://localhost/index.html", "principal", Permissao::notificacoes, Resposta::negar, ""},
      {"https://orvel.localhost/index.html", "principal", Permissao::camera, Resposta::negar, ""},
      {"http://www.orvellumatra.com.br/", "principal", Permissao::notificacoes, Resposta::negar, ""},
      {"https://www.orvellumatra.com.br:8443/", "principal", Permissao::camera, Resposta::negar, ""},
      {"https://outro.orvellumatra.com.br/", "principal", Permissao::notificacoes, Resposta::negar, ""},
      {"https://www.orvellumatra.com.br.estranho.test/", "principal", Permissao::camera, Resposta::negar, ""},
      {"https://estranho.test/?de=https://www.orvellumatra.com.br/", "principal", Permissao::localizacao, Resposta::negar, ""},
      {"data:text/html,<p>x", "principal", Permissao::notificacoes, Resposta::negar, ""},
      {"about:blank", "principal", Permissao::camera, Resposta::negar, ""},
      {"blob:https://www.orvellumatra.com.br/1b2c", "principal", Permissao::camera, Resposta::negar, ""},
      {"", "principal", Permissao::notificacoes, Resposta::negar, ""},
      {"nada disso", "principal", Permissao::localizacao, Resposta::negar, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " in " + c.window);
    const core::Decisao d = core::decidir_permissao(c.address, c.window, c.kind, registro());
    EXPECT_EQ(d.resposta, c.expected);
    EXPECT_EQ(d.host, c.host);
  }
}

TEST(Permissions, QuestionNamesTheHostAndWhatItWants) {
  struct Case {
    std::vector<Permissao> kinds;
    const char* expected;
  };
  const Case cases[] = {
      {{Permissao::camera}, "www.orvellumatra.com.br quer usar sua câmera."},
      {{Permissao::microfone}, "www.orvellumatra.com.br quer usar seu microfone."},
      {{Permissao::microfone, Permissao::camera}, "www.orvellumatra.com.br quer usar sua câmera e seu microfone."},
      {{Permissao::tela}, "www.orvellumatra.com.br quer compartilhar sua tela."},
      {{Permissao::tela, Permissao::microfone}, "www.orvellumatra.com.br quer usar seu microfone e compartilhar sua tela."},
      {{Permissao::localizacao}, "www.orvellumatra.com.br quer saber sua localização."},
  };
  for (const Case& c : cases) EXPECT_EQ(core::pergunta_permissao("www.orvellumatra.com.br", c.kinds), c.expected);
}

TEST(Permissions, KindsOfAMediaRequest) {
  struct Case {
    bool tela, camera, microfone;
    std::vector<Permissao> expected;
  };
  const Case cases[] = {
      {false, true, false, {Permissao::camera}},
      {false, false, true, {Permissao::microfone}},
      {false, true, true, {Permissao::camera, Permissao::microfone}},
      // Screen sharing is one question, whatever sound comes with it.
      {true, false, false, {Permissao::tela}},
      {true, false, true, {Permissao::tela}},
      {true, true, true, {Permissao::tela}},
      {false, false, false, {Permissao::outra}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::permissoes_de_midia(c.tela, c.camera, c.microfone), c.expected)
        << "screen " << c.tela << ", camera " << c.camera << ", microphone " << c.microfone;
}

}  // namespace
