// The windows' page dialogs: what the program shows for a page's alert, confirm, prompt and leave
// question, what the page gets back, and a page that opens dialog after dialog.
#include "app/page_dialogs.hpp"

#include <optional>

#include "app/imprimir.hpp"
#include "core/textos.hpp"
#include "program.hpp"

namespace {

using platform::PageDialogAnswer;
using platform::PageDialogKind;

struct Dialogos : ProgramTest {
  core::Instant now{std::chrono::hours(1)};
  platform::PageDialogHook hook = app::page_dialog_hook("Orvel Lumatra", [this] { return now; });
  std::shared_ptr<platform::WindowRecord> window;
  std::vector<PageDialogAnswer> answers;

  void SetUp() override {
    ProgramTest::SetUp();
    window = bare_main_window();
  }

  // The page opens a dialog; its answer lands in `answers`.
  void open(PageDialogKind kind, const std::string& message = "Excluir o pedido 4711?", std::uint64_t document = 1,
            const std::string& address = "https://www.orvellumatra.com.br/pedidos") {
    platform::Window w(window);
    hook(handle, w, {kind, message, "padrão", address, document},
         [this](const PageDialogAnswer& a) { answers.push_back(a); });
  }
  const platform::PageDialog& last() const { return window->page_dialogs.back().dialog; }
  void answer(platform::PageDialogResult r) {
    ASSERT_TRUE(platform::fake::answer_page_dialog(*window, window->page_dialogs.size() - 1, std::move(r)));
  }
};

TEST_F(Dialogos, EachKindShowsItsDialogAndThePageGetsTheAnswer) {
  const char* const cancelar = core::textos::cancelar.data();
  const struct {
    PageDialogKind kind;
    bool ok;  // the user's button
    const char* typed;
    const char* cancel;  // nullptr: no such button
    const char* entry;   // nullptr: no text entry
  } cases[] = {
      {PageDialogKind::alert, true, "", nullptr, nullptr},
      {PageDialogKind::confirm, true, "", cancelar, nullptr},
      {PageDialogKind::confirm, false, "", cancelar, nullptr},
      {PageDialogKind::prompt, true, "Maria", cancelar, "padrão"},
      {PageDialogKind::prompt, false, "Maria", cancelar, "padrão"},
  };
  const auto opt = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
  for (const auto& c : cases) {
    now += std::chrono::minutes(1);  // apart: no offer to stop
    answers.clear();
    open(c.kind);
    const platform::PageDialog& d = last();
    EXPECT_EQ(d.title, "www.orvellumatra.com.br");
    EXPECT_EQ(d.message, "Excluir o pedido 4711?");
    EXPECT_EQ(d.confirm_label, core::textos::ok);
    EXPECT_EQ(d.cancel_label, opt(c.cancel));
    EXPECT_EQ(d.entry_text, opt(c.entry));
    EXPECT_FALSE(d.cancel_is_default);
    EXPECT_EQ(d.check_label, std::nullopt);
    EXPECT_TRUE(answers.empty()) << "the page waits for the user";
    answer({.confirmed = c.ok, .text = c.typed, .checked = false});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].confirmed, c.ok);
    if (c.ok) {
      EXPECT_EQ(answers[0].text, c.typed);
    }
  }
}

TEST_F(Dialogos, ALoopOfDialogsIsOfferedToBeStoppedAndThenAnsweredAtOnce) {
  open(PageDialogKind::alert);
  EXPECT_EQ(last().check_label, std::nullopt);
  answer({true, "", false});
  now += std::chrono::seconds(1);
  open(PageDialogKind::confirm);
  EXPECT_EQ(last().check_label, std::string(core::textos::impedir_caixas_de_dialogo));
  answer({true, "", true});  // OK, with "stop this page's dialogs" checked
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].confirmed);
  // From now on this page's dialogs show nothing: confirm false, prompt null.
  for (PageDialogKind k : {PageDialogKind::confirm, PageDialogKind::prompt, PageDialogKind::alert}) open(k);
  EXPECT_EQ(window->page_dialogs.size(), 2u);
  ASSERT_EQ(answers.size(), 5u);
  for (size_t i = 2; i < 5; ++i) EXPECT_FALSE(answers[i].confirmed);
  // The leave question is still asked, and the next page has its dialogs again.
  open(PageDialogKind::leave);
  EXPECT_EQ(window->page_dialogs.size(), 3u);
  answer({false, "", false});
  now += std::chrono::minutes(1);
  open(PageDialogKind::alert, "Bem-vindo", 2);
  EXPECT_EQ(window->page_dialogs.size(), 4u);
}

TEST_F(Dialogos, TheLeaveQuestionHasItsOwnWordsAndCancelarKeepsThePage) {
  open(PageDialogKind::leave, "");
  const platform::PageDialog& d = last();
  EXPECT_EQ(d.title, core::textos::sair_desta_pagina);
  EXPECT_EQ(d.message, core::textos::alteracoes_nao_salvas);
  EXPECT_EQ(d.confirm_label, core::textos::sair);
  EXPECT_EQ(d.cancel_label, std::string(core::textos::cancelar));
  EXPECT_TRUE(d.cancel_is_default);
  answer({false, "", false});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].confirmed);
  open(PageDialogKind::leave, "");
  answer({true, "", false});
  EXPECT_TRUE(answers.at(1).confirmed);
}

TEST_F(Dialogos, AClosedWindowAnswersAsCancelled) {
  open(PageDialogKind::confirm);
  platform::fake::close(*record, "principal");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].confirmed);
}

using DialogosDasJanelas = ProgramTest;

TEST_F(DialogosDasJanelas, TheMainWindowAndThePrintWindowsHaveTheHook) {
  ASSERT_TRUE(app::setup(handle, configuracao));
  platform::Invocation call;
  call.command = "imprimir";
  call.args = {{"html", "<p>x</p>"}, {"nome", "x"}};
  ASSERT_TRUE(app::handle_command(handle, configuracao, call));
  ASSERT_EQ(record->built.size(), 2u);
  for (const auto& w : record->built) EXPECT_TRUE(w->options.on_page_dialog) << w->options.label;
  EXPECT_TRUE(platform::fake::wait_for_requests(1));  // the update check, out of the way
}

}  // namespace
