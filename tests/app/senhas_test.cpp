// The main window's password hooks against the in-memory store: what is offered after a sign-in,
// what each answer stores, and what a sign-in form is filled with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/senhas.hpp"
#include "platform/fake/fake.hpp"

namespace {

using platform::Answer;

constexpr const char* entrar = "https://www.orvellumatra.com.br/entrar";
constexpr const char* origem = "https://www.orvellumatra.com.br";

class Passwords : public ::testing::Test {
 protected:
  std::shared_ptr<platform::AppRecord> record = make();
  platform::App app{record};
  platform::Window window = build("principal");
  core::Configuracao configuracao = *core::montar_configuracao();
  app::GanchosDeSenhas hooks = app::ganchos_de_senhas(configuracao);

  // An open offer holds the application (it stores the answer), as its dialog does until the
  // window closes.
  void TearDown() override { platform::fake::close(*record, "principal"); }

  static std::shared_ptr<platform::AppRecord> make() {
    auto r = platform::fake::make_app();
    r->options.saved_credentials = "test.Senha";
    return r;
  }
  platform::Window build(const std::string& label) {
    platform::WindowOptions options;
    options.label = label;
    return *app.build_window(std::move(options));
  }
  platform::WindowRecord& main() { return *record->windows.at("principal"); }

  void submit(const std::string& user, const std::string& password, const std::string& address = entrar,
              const std::string& label = "principal") {
    hooks.ao_enviar(app, window, {address, label, user, password});
  }
  void keep(const std::string& origin, const std::string& user, const std::string& secret) {
    app.save_credential({origin, user, secret, 0}, "guardada");
  }
  // The store's entries as "origin user=secret (label)", in the order stored.
  std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (const auto& s : *record->secrets)
      out.push_back(s.credential.origin + " " + s.credential.user + "=" + s.credential.secret + " (" + s.label + ")");
    return out;
  }
  // What a sign-in form of `address` is filled with; none when `fill` was never called.
  std::optional<std::vector<std::string>> filled(const std::string& address = entrar,
                                                 const std::string& label = "principal") {
    std::optional<std::vector<std::string>> got;
    hooks.ao_mostrar_formulario(app, window, {address, label}, [&](std::vector<platform::Credentials> list) {
      EXPECT_FALSE(got) << "filled twice";
      got.emplace();
      for (const auto& c : list) got->push_back(c.user + "=" + c.password);
    });
    return got;
  }
  const platform::Question& last_question() { return main().questions.back().question; }
  void answer_last(Answer a) { ASSERT_TRUE(platform::fake::answer_question(main(), main().questions.size() - 1, a)); }
};

TEST_F(Passwords, EachAnswerToTheOffer) {
  struct Case {
    Answer answer;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {Answer::confirmed, {"https://www.orvellumatra.com.br ana=s3gredo (Orvel Lumatra — ana em www.orvellumatra.com.br)"}},
      {Answer::refused, {}},
      {Answer::dismissed, {}},
      {Answer::other, {"https://www.orvellumatra.com.br = (Orvel Lumatra — nunca salvar senhas em www.orvellumatra.com.br)"}},
  };
  for (const Case& c : cases) {
    record->secrets->clear();
    submit("ana", "s3gredo");
    ASSERT_FALSE(main().questions.empty());
    EXPECT_EQ(last_question().text, "Salvar a senha de ana em www.orvellumatra.com.br?");
    EXPECT_EQ(last_question().confirm_label, "Salvar");
    EXPECT_EQ(last_question().refuse_label, "Agora não");
    EXPECT_EQ(last_question().other_label, "Nunca neste site");
    answer_last(c.answer);
    EXPECT_EQ(stored(), c.stored) << int(c.answer);
  }
}

TEST_F(Passwords, WhatTheStoreHoldsDecidesTheOffer) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> saved;  // users and secrets of the site
    const char* user;
    const char* offer;  // empty: none
  };
  const Case cases[] = {
      {"nothing saved", {}, "ana", "Salvar a senha de ana em www.orvellumatra.com.br?"},
      {"the same user and password", {{"ana", "s3gredo"}}, "ana", ""},
      {"the same user, another password", {{"ana", "antiga"}}, "ana", "Atualizar a senha salva de ana?"},
      {"another user", {{"bia", "s3gredo"}}, "ana", "Salvar a senha de ana em www.orvellumatra.com.br?"},
      {"never on this site", {{"", ""}}, "ana", ""},
      {"never, beside a saved user", {{"bia", "x"}, {"", ""}}, "ana", ""},
      {"a form without a user field", {}, "", "Salvar a senha em www.orvellumatra.com.br?"},
  };
  for (const Case& c : cases) {
    record->secrets->clear();
    for (size_t i = 0; i < main().questions.size(); ++i) platform::fake::answer_question(main(), i, Answer::refused);
    const size_t before = main().questions.size();
    for (const auto& [user, secret] : c.saved) keep(origem, user, secret);
    keep("https://orvellumatra.com.br", "ana", "s3gredo");  // the other host's entries count for nothing
    submit(c.user, "s3gredo");
    if (!*c.offer) {
      EXPECT_EQ(main().questions.size(), before) << c.what;
      continue;
    }
    ASSERT_EQ(main().questions.size(), before + 1) << c.what;
    EXPECT_EQ(last_question().text, c.offer) << c.what;
  }
}

TEST_F(Passwords, UpdateReplacesTheEntryOfThatUser) {
  keep(origem, "ana", "antiga");
  keep(origem, "bia", "dela");
  submit("ana", "nova");
  EXPECT_EQ(last_question().confirm_label, "Atualizar");
  EXPECT_EQ(last_question().other_label, "");
  answer_last(Answer::confirmed);
  EXPECT_EQ(stored(), (std::vector<std::string>{
                          "https://www.orvellumatra.com.br bia=dela (guardada)",
                          "https://www.orvellumatra.com.br ana=nova (Orvel Lumatra — ana em www.orvellumatra.com.br)"}));
}

TEST_F(Passwords, OneOfferAtATime) {
  submit("ana", "um");
  submit("bia", "dois");
  EXPECT_EQ(main().questions.size(), 1u);
  answer_last(Answer::refused);
  submit("bia", "dois");
  EXPECT_EQ(main().questions.size(), 2u);
  EXPECT_EQ(last_question().text, "Salvar a senha de bia em www.orvellumatra.com.br?");
}

TEST_F(Passwords, OnlyTheServicePagesOfTheMainWindow) {
  keep(origem, "ana", "s3gredo");
  const std::pair<const char*, const char*> pages[] = {
      {"https://www.orvellumatra.com.br/entrar", "impressao-0"},
      {"https://estranho.test/entrar", "principal"},
      {"https://outro.orvellumatra.com.br/entrar", "principal"},
      {"data:text/html,<form></form>", "principal"},
      {"blob:https://www.orvellumatra.com.br/1f2e", "principal"},
      {"orvel://localhost/index.html", "principal"},
  };
  for (const auto& [address, label] : pages) {
    submit("bia", "outra", address, label);
    EXPECT_EQ(filled(address, label), std::nullopt) << address << " in " << label;
  }
  EXPECT_TRUE(main().questions.empty());
}

TEST_F(Passwords, FilledWithTheSiteEntriesTheMostRecentFirst) {
  EXPECT_EQ(filled(), std::nullopt);  // nothing saved: nothing to fill
  keep(origem, "ana", "a1");
  keep("https://orvellumatra.com.br", "outra", "x");
  keep(origem, "", "");  // a "never" mark is no credential
  keep(origem, "bia", "b2");
  EXPECT_EQ(filled(), (std::vector<std::string>{"bia=b2", "ana=a1"}));
  keep(origem, "ana", "a3");  // updated: now the most recent
  EXPECT_EQ(filled(), (std::vector<std::string>{"ana=a3", "bia=b2"}));
}

TEST_F(Passwords, WithoutAStoreNothingIsOfferedOrFilled) {
  keep(origem, "ana", "s3gredo");
  record->secrets.reset();
  submit("bia", "outra");
  EXPECT_TRUE(main().questions.empty());
  EXPECT_EQ(filled(), std::nullopt);
}

}  // namespace
