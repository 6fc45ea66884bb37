// When a window's page cannot be shown: the main window reloads or shows the notice, load
// failures show the notice, print windows close.
#include "app/recovery.hpp"

#include "app/imprimir.hpp"
#include "program.hpp"

namespace {

using Recuperacao = ProgramTest;

const std::string sign_in = "https://www.orvellumatra.com.br/entrar";
const std::string encoded = "https%3A%2F%2Fwww.orvellumatra.com.br%2Fentrar";

platform::WindowRecord& main_window(ProgramTest& t) {
  EXPECT_TRUE(app::setup(t.handle, t.configuracao));
  EXPECT_TRUE(platform::fake::wait_for_requests(1));  // the update check, out of the way
  return *t.record->built.at(0);
}

TEST_F(Recuperacao, TheMainWindowReloadsAnEndedPageAndFromTheThirdEndWithinAMinuteShowsTheNotice) {
  platform::WindowRecord& w = main_window(*this);
  ASSERT_TRUE(w.options.on_process_gone);
  platform::Window window(record->windows.at("principal"));
  for (int i = 0; i < 4; ++i) w.options.on_process_gone(handle, window, sign_in);
  const std::string notice = "load orvel://localhost/aviso.html?motivo=queda&endereco=" + encoded;
  EXPECT_EQ(w.calls, (std::vector<std::string>{"load " + sign_in, "load " + sign_in, notice, notice}));
}

TEST_F(Recuperacao, TheCountStartsOverAfterAQuietMinute) {
  core::Instant now{};
  const platform::ProcessGoneHook hook = app::reload_or_notice("orvel://localhost", [&now] { return now; });
  ASSERT_TRUE(app::setup(handle, configuracao));
  platform::WindowRecord& w = *record->built.at(0);
  platform::Window window(record->windows.at("principal"));
  for (int seconds : {0, 1, 2, 70, 71}) {
    now = core::Instant{} + std::chrono::seconds(seconds);
    hook(handle, window, "orvel://localhost/index.html");
  }
  // The start page comes back in its own history entry.
  const std::string start = "reload";
  const std::string notice = "load orvel://localhost/aviso.html?motivo=queda&endereco=orvel%3A%2F%2Flocalhost%2Findex.html";
  EXPECT_EQ(w.calls, (std::vector<std::string>{start, start, notice, start, start}));
}

// The notice follows a service page in the history, and takes over the entry of one of the
// program's own pages (the start page that handed over, the notice that tried again).
TEST_F(Recuperacao, AFailedLoadShowsTheNoticeForItsKind) {
  platform::WindowRecord& w = main_window(*this);
  ASSERT_TRUE(w.options.on_load_failed);
  platform::Window window(record->windows.at("principal"));
  const std::string conexao = "orvel://localhost/aviso.html?motivo=conexao&endereco=" + encoded;
  const std::string seguranca = "orvel://localhost/aviso.html?motivo=seguranca&endereco=" + encoded;
  struct Case {
    std::string shown;
    platform::LoadFailure failure;
    std::string expected;
  };
  const Case cases[] = {
      {"https://www.orvellumatra.com.br/painel", platform::LoadFailure::connection, "load " + conexao},
      {"https://www.orvellumatra.com.br/painel", platform::LoadFailure::tls, "load " + seguranca},
      {"orvel://localhost/index.html", platform::LoadFailure::connection, "replace " + conexao},
      {"orvel://localhost/aviso.html?motivo=conexao", platform::LoadFailure::tls, "replace " + seguranca},
      {"orvel://localhostx/index.html", platform::LoadFailure::connection, "load " + conexao},
      {"", platform::LoadFailure::connection, "load " + conexao},
  };
  for (const Case& c : cases) {
    w.calls.clear();
    w.address = c.shown;
    w.options.on_load_failed(handle, window, sign_in, c.failure);
    EXPECT_EQ(w.calls, std::vector<std::string>{c.expected}) << c.shown;
  }
}

TEST_F(Recuperacao, APrintWindowWhoseProcessEndedClosesAndTheMainWindowIsLeftAlone) {
  platform::WindowRecord& main = main_window(*this);
  platform::Invocation call;
  call.command = "imprimir";
  call.args = {{"html", "<p>x</p>"}, {"nome", "x"}};
  call.window_label = call.webview_label = "principal";
  ASSERT_TRUE(app::handle_command(handle, configuracao, call));
  ASSERT_EQ(record->built.size(), 2u);
  platform::WindowRecord& print = *record->built.at(1);
  ASSERT_TRUE(print.options.on_process_gone);
  EXPECT_FALSE(print.options.on_load_failed) << "a print document is no service page";
  platform::Window window(record->windows.at(print.options.label));
  print.options.on_process_gone(handle, window, print.options.url);
  EXPECT_EQ(print.calls, std::vector<std::string>{"close"});
  EXPECT_FALSE(print.open);
  EXPECT_FALSE(record->windows.contains(print.options.label));
  EXPECT_TRUE(main.calls.empty());
}

}  // namespace
