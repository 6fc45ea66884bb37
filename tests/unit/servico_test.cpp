// What a page of the service is: the window's rule (any port) and the rights' rule (the service's
// origins), and every right following the one rule: permissions, the notifications granted up
// front and the command bridge.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/navegacao.hpp"
#include "core/permissoes.hpp"
#include "core/servico.hpp"
#include "registro.hpp"

namespace {

std::string origem(const core::Url& url) {
  return url.scheme + "://" + url.host.value_or("") + (url.port ? ":" + *url.port : "");
}

TEST(ServicePage, TheWindowShowsAnyPortOnlyTheServicesOriginsHaveItsRights) {
  struct Case {
    const char* address;
    bool pagina;    // shown in a window as a page of the service
    bool direitos;  // permissions, notifications, the command bridge
  };
  const Case cases[] = {
      {"https://www.orvellumatra.com.br/entrar", true, true},
      {"https://orvellumatra.com.br/", true, true},
      {"https://orvellumatra.com.br", true, true},
      {"HTTPS://WWW.ORVELLUMATRA.COM.BR/Painel?a=1#b", true, true},
      {"https://user:pw@www.orvellumatra.com.br/", true, true},
      // The engine serialises the default port away; a text that names it, or any other port,
      // is a page the window shows without the service's rights.
      {"https://www.orvellumatra.com.br:443/", true, false},
      {"https://www.orvellumatra.com.br:8443/painel", true, false},
      {"https://orvellumatra.com.br:1/", true, false},
      // Neither.
      {"http://www.orvellumatra.com.br/", false, false},
      {"http://orvellumatra.com.br:443/", false, false},
      {"wss://www.orvellumatra.com.br/", false, false},
      {"https://outro.orvellumatra.com.br/", false, false},
      {"https://www.orvellumatra.com.br./", false, false},
      {"https://xorvellumatra.com.br/", false, false},
      {"https://www.orvellumatra.com.br@estranho.test/", false, false},
      {"https://orvellumatra.com.br.estranho.test/", false, false},
      {"https://estranho.test/?volta=https://www.orvellumatra.com.br/", false, false},
      {"https://orvel.localhost/index.html", false, false},
      {"blob:https://www.orvellumatra.com.br/0f7a1c2e", false, false},
      {"data:text/html,x", false, false},
  };
  const core::Configuracao& c = registro();
  const std::vector<std::string> origens = core::origens_com_notificacoes(c);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.address);
    const auto url = core::parse_url(k.address);
    ASSERT_TRUE(url);
    EXPECT_EQ(core::pagina_do_servico(*url, c), k.pagina);
    EXPECT_EQ(core::direitos_do_servico(*url, c), k.direitos);
    EXPECT_TRUE(!k.pagina || core::navegacao_permitida(*url, c));
    EXPECT_EQ(core::decidir_permissao(k.address, core::rotulo_principal, core::Permissao::notificacoes, c).resposta ==
                  core::Resposta::conceder,
              k.direitos);
    EXPECT_EQ(core::decidir_permissao(k.address, core::rotulo_principal, core::Permissao::camera, c).resposta ==
                  core::Resposta::perguntar,
              k.direitos);
    EXPECT_EQ(std::ranges::find(origens, origem(*url)) != origens.end(), k.direitos) << origem(*url);
    EXPECT_EQ(c.capacidades.permite({c.comando_de_impressao, core::rotulo_principal, "vista", k.address}), k.direitos);
  }
}

// Every rule reads the hosts and the asset scheme of the record it is given.
TEST(ServicePage, RulesReadTheRecordTheyAreGiven) {
  core::Configuracao c;
  c.esquema_local = "app";
  c.hosts_do_servico = {"servico.test"};
  const auto url = [](const char* text) { return *core::parse_url(text); };
  EXPECT_TRUE(core::pagina_do_servico(url("https://servico.test:8443/"), c));
  EXPECT_TRUE(core::direitos_do_servico(url("https://servico.test/"), c));
  EXPECT_FALSE(core::pagina_do_servico(url("https://www.orvellumatra.com.br/"), c));
  EXPECT_FALSE(core::direitos_do_servico(url("https://www.orvellumatra.com.br/"), c));
  EXPECT_TRUE(core::navegacao_permitida(url("app://x/"), c));
  EXPECT_FALSE(core::navegacao_permitida(url("orvel://localhost/index.html"), c));
  EXPECT_EQ(core::origens_com_notificacoes(c), std::vector<std::string>{"https://servico.test"});
  EXPECT_EQ(core::decidir_permissao("https://servico.test/", "principal", core::Permissao::notificacoes, c).host,
            "servico.test");
  EXPECT_EQ(core::decidir_permissao("https://www.orvellumatra.com.br/", "principal", core::Permissao::notificacoes, c)
                .resposta,
            core::Resposta::negar);
}

}  // namespace
