// What the program's windows say over their page: where a link leads, the caret-browsing
// question, the loading bar of the main window, and the dialog for a server's or a proxy's
// password.
#include <optional>

#include "app/authentication.hpp"
#include "app/equipar_janela.hpp"
#include "app/imprimir.hpp"
#include "program.hpp"

namespace {

using WindowFeedback = ProgramTest;

TEST_F(WindowFeedback, ALinkSaysWhereItLeads) {
  platform::WindowOptions o;
  app::equipar_janela(o, core::KeySet::main, configuracao);
  ASSERT_TRUE(o.link_preview);
  const struct {
    const char* url;
    const char* said;
  } cases[] = {
      {"https://www.orvellumatra.com.br/pedidos?id=4711", "https://www.orvellumatra.com.br/pedidos?id=4711"},
      {"https://estranho.test/a", "Abre no navegador: https://estranho.test/a"},
      {"mailto:a@b.c", "Abre no programa de e-mail: mailto:a@b.c"},
      {"tel:+5511999990000", "Abre no programa de telefone: tel:+5511999990000"},
      {"whatsapp://send?phone=55", "Abre no programa de mensagens: whatsapp://send?phone=55"},
      {"ftp://estranho.test/a", ""},
      {"sem esquema", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(o.link_preview(c.url), c.said) << c.url;
}

TEST_F(WindowFeedback, MainWindowLoadsWithProgressAndAsksForPasswordsPrintWindowsDoNot) {
  ASSERT_TRUE(app::setup(handle, configuracao));
  platform::Invocation call{"imprimir", {{"html", "<p>x</p>"}, {"nome", "x"}}, "principal", "principal", ""};
  ASSERT_TRUE(app::handle_command(handle, configuracao, call));
  ASSERT_EQ(record->built.size(), 2u);
  const platform::WindowOptions& main = record->built[0]->options;
  const platform::WindowOptions& print = record->built[1]->options;
  EXPECT_TRUE(main.load_progress);
  EXPECT_TRUE(main.on_authentication);
  EXPECT_FALSE(print.load_progress);
  EXPECT_FALSE(print.on_authentication);
  for (const platform::WindowOptions* o : {&main, &print}) {
    ASSERT_TRUE(o->caret_browsing) << o->label;
    EXPECT_EQ(o->caret_browsing->text, "Ativar a navegação com cursor?");
    EXPECT_EQ(o->caret_browsing->detail, "Com ela, um cursor se move pelo texto das páginas com as setas do teclado.");
    EXPECT_EQ(o->caret_browsing->confirm_label, "Ativar");
    EXPECT_EQ(o->caret_browsing->refuse_label, "Cancelar");  // the default button
    EXPECT_TRUE(o->link_preview) << o->label;
  }
}

struct Authentication : ProgramTest {
  platform::AuthenticationHook hook = app::authentication_hook();
  std::shared_ptr<platform::WindowRecord> window;
  std::vector<std::optional<platform::Credentials>> answers;

  void SetUp() override {
    ProgramTest::SetUp();
    window = bare_main_window();
  }
  void request(platform::AuthenticationRequest r) {
    platform::Window w(window);
    hook(handle, w, r, [this](std::optional<platform::Credentials> c) { answers.push_back(std::move(c)); });
  }
};

TEST_F(Authentication, TheServerOfThePageIsAskedForByItsHostAndTheAnswerReachesIt) {
  request({.host = "www.orvellumatra.com.br", .port = 443, .proxy = false, .retry = false, .user = "maria",
           .page_address = "https://www.orvellumatra.com.br/restrito"});
  ASSERT_EQ(window->credentials_dialogs.size(), 1u);
  const platform::CredentialsDialog& d = window->credentials_dialogs[0].dialog;
  EXPECT_EQ(d.title, "Entrar em www.orvellumatra.com.br");
  EXPECT_EQ(d.message, "www.orvellumatra.com.br pede um usuário e uma senha.");
  EXPECT_EQ(d.user_label, "Usuário");
  EXPECT_EQ(d.password_label, "Senha");
  EXPECT_EQ(d.confirm_label, "Entrar");
  EXPECT_EQ(d.cancel_label, "Cancelar");
  EXPECT_EQ(d.user, "maria");
  EXPECT_TRUE(answers.empty()) << "the page waits for the user";

  window->credentials_dialogs[0].on_answer(platform::Credentials{"maria", "segredo"});
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(answers[0]->password, "segredo");
}

TEST_F(Authentication, AProxyIsNamedAsSuchAndARefusalSaysSo) {
  request({.host = "proxy.empresa.test", .port = 3128, .proxy = true, .retry = false, .user = "",
           .page_address = "https://www.orvellumatra.com.br/"});
  request({.host = "www.orvellumatra.com.br", .port = 443, .proxy = false, .retry = true, .user = "maria",
           .page_address = "https://www.orvellumatra.com.br/restrito"});
  ASSERT_EQ(window->credentials_dialogs.size(), 2u);
  EXPECT_EQ(window->credentials_dialogs[0].dialog.title, "Entrar no proxy proxy.empresa.test:3128");
  EXPECT_EQ(window->credentials_dialogs[0].dialog.message,
            "O proxy da rede, proxy.empresa.test:3128, pede um usuário e uma senha para abrir páginas.");
  EXPECT_EQ(window->credentials_dialogs[1].dialog.message, "O usuário ou a senha não foram aceitos. Tente de novo.");
}

TEST_F(Authentication, AnotherHostGoesOnWithoutCredentialsUnasked) {
  request({.host = "estranho.test", .port = 443, .proxy = false, .retry = false, .user = "",
           .page_address = "https://www.orvellumatra.com.br/"});
  EXPECT_TRUE(window->credentials_dialogs.empty());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0]);
}

}  // namespace
