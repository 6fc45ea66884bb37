// The main window's permission hook against the in-memory platform: what is granted or denied
// at once, the question and its memory for the run, and requests that wait for a question.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ganchos.hpp"
#include "core/textos.hpp"
#include "platform/fake/fake.hpp"

namespace {

using platform::Answer;
using core::Permissao;

constexpr const char* www = "https://www.orvellumatra.com.br/painel";
constexpr const char* bare = "https://orvellumatra.com.br/painel";

class PermissionHook : public ::testing::Test {
 protected:
  std::shared_ptr<platform::AppRecord> record = platform::fake::make_app();
  platform::App app{record};
  platform::Window window = build("principal");
  app::GanchosDePermissao hooks = app::ganchos_de_permissao(*core::montar_configuracao());
  platform::PermissionHook& hook = hooks.request;

  platform::Window build(const std::string& label) {
    platform::WindowOptions options;
    options.label = label;
    return *app.build_window(std::move(options));
  }
  platform::WindowRecord& main() { return *record->windows.at("principal"); }

  // Sends a request; the slot holds the answer once there is one.
  std::shared_ptr<std::optional<bool>> request(std::vector<Permissao> kinds, const std::string& address = www,
                                               const std::string& label = "principal") {
    auto slot = std::make_shared<std::optional<bool>>();
    platform::Window w = label == "principal" ? window : *app.get_window(label);
    hook(app, w, {std::move(kinds), address, label}, [slot](bool granted) {
      EXPECT_FALSE(slot->has_value()) << "answered twice";
      *slot = granted;
    });
    return slot;
  }

  std::vector<std::string> question_texts() {
    std::vector<std::string> out;
    for (const auto& q : main().questions) out.push_back(q.question.text);
    return out;
  }
  size_t open_questions() {
    size_t n = 0;
    for (const auto& q : main().questions) n += !q.answered;
    return n;
  }
  void answer_last(Answer a) { ASSERT_TRUE(platform::fake::answer_question(main(), main().questions.size() - 1, a)); }
};

TEST_F(PermissionHook, DecidedAtOnceWithoutAQuestion) {
  build("impressao-0");
  struct Case {
    std::vector<Permissao> kinds;
    const char* address;
    const char* label;
    bool granted;
  };
  const Case cases[] = {
      {{Permissao::notificacoes}, www, "principal", true},
      {{Permissao::notificacoes}, bare, "principal", true},
      {{Permissao::outra}, www, "principal", false},
      {{}, www, "principal", false},
      {{Permissao::camera}, "https://estranho.test/", "principal", false},
      {{Permissao::localizacao}, "orvel://localhost/index.html", "principal", false},
      {{Permissao::notificacoes}, "data:text/html,x", "principal", false},
      {{Permissao::camera}, www, "impressao-0", false},
      {{Permissao::notificacoes}, www, "impressao-0", false},
      // One denied kind denies the whole request, without asking about the other.
      {{Permissao::camera, Permissao::outra}, www, "principal", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " in " + c.label);
    const auto slot = request(c.kinds, c.address, c.label);
    ASSERT_TRUE(slot->has_value());
    EXPECT_EQ(**slot, c.granted);
  }
  EXPECT_TRUE(main().questions.empty());
  EXPECT_TRUE(record->windows.at("impressao-0")->questions.empty());
}

TEST_F(PermissionHook, AskedOncePerHostAndKindForTheRun) {
  const auto first = request({Permissao::camera});
  EXPECT_FALSE(first->has_value()) << "waits for the user";
  ASSERT_EQ(question_texts(), std::vector<std::string>{"www.orvellumatra.com.br quer usar sua câmera."});
  EXPECT_EQ(main().questions[0].question.confirm_label, core::textos::permitir);
  EXPECT_EQ(main().questions[0].question.refuse_label, core::textos::bloquear);
  answer_last(Answer::confirmed);
  EXPECT_EQ(*first, true);

  EXPECT_EQ(*request({Permissao::camera}), true) << "remembered";
  EXPECT_EQ(*request({Permissao::camera}, "https://www.orvellumatra.com.br/outra?x#y"), true) << "per host, not page";
  EXPECT_EQ(main().questions.size(), 1u);

  // Another kind, and the other host, are asked on their own.
  const auto mic = request({Permissao::microfone});
  EXPECT_EQ(question_texts().back(), "www.orvellumatra.com.br quer usar seu microfone.");
  answer_last(Answer::refused);
  EXPECT_EQ(*mic, false);
  EXPECT_EQ(*request({Permissao::microfone}), false) << "a refusal is remembered too";

  const auto other_host = request({Permissao::camera}, bare);
  EXPECT_EQ(question_texts().back(), "orvellumatra.com.br quer usar sua câmera.");
  answer_last(Answer::refused);
  EXPECT_EQ(*other_host, false);
  EXPECT_EQ(*request({Permissao::camera}), true) << "the first host keeps its answer";
  EXPECT_EQ(main().questions.size(), 3u);
}

TEST_F(PermissionHook, EachDeviceKindAsksItsOwnQuestion) {
  struct Case {
    Permissao kind;
    const char* question;
  };
  const Case cases[] = {
      {Permissao::camera, "www.orvellumatra.com.br quer usar sua câmera."},
      {Permissao::microfone, "www.orvellumatra.com.br quer usar seu microfone."},
      {Permissao::tela, "www.orvellumatra.com.br quer compartilhar sua tela."},
      {Permissao::localizacao, "www.orvellumatra.com.br quer saber sua localização."},
  };
  for (const Case& c : cases) {
    const auto answer = request({c.kind});
    EXPECT_EQ(question_texts().back(), c.question);
    answer_last(Answer::confirmed);
    EXPECT_EQ(*answer, true) << c.question;
  }
  EXPECT_EQ(main().questions.size(), 4u) << "one question for each kind";
}

TEST_F(PermissionHook, CameraAndMicrophoneTogetherAskOnlyWhatIsUnanswered) {
  const auto both = request({Permissao::camera, Permissao::microfone});
  EXPECT_EQ(question_texts().back(), "www.orvellumatra.com.br quer usar sua câmera e seu microfone.");
  answer_last(Answer::confirmed);
  EXPECT_EQ(*both, true);
  EXPECT_EQ(*request({Permissao::microfone}), true) << "each kind was answered";

  const auto screen_first = request({Permissao::tela}, bare);
  answer_last(Answer::confirmed);
  EXPECT_EQ(*screen_first, true);
  const auto with_mic = request({Permissao::tela, Permissao::microfone}, bare);
  EXPECT_EQ(question_texts().back(), "orvellumatra.com.br quer usar seu microfone.");
  answer_last(Answer::refused);
  EXPECT_EQ(*with_mic, false);
  EXPECT_EQ(*request({Permissao::tela}, bare), true);
}

TEST_F(PermissionHook, RequestsInALoopWaitForTheOneQuestion) {
  std::vector<std::shared_ptr<std::optional<bool>>> located;
  for (int i = 0; i < 200; ++i) located.push_back(request({Permissao::localizacao}));
  const auto camera = request({Permissao::camera});
  const auto bare_location = request({Permissao::localizacao}, bare);
  ASSERT_EQ(open_questions(), 1u);
  ASSERT_EQ(question_texts(), std::vector<std::string>{"www.orvellumatra.com.br quer saber sua localização."});
  for (const auto& slot : located) EXPECT_FALSE(slot->has_value());

  // What needs no question is answered at once, even while one stands.
  EXPECT_EQ(*request({Permissao::notificacoes}), true);
  EXPECT_EQ(*request({Permissao::outra}), false);

  answer_last(Answer::refused);
  for (const auto& slot : located) EXPECT_EQ(*slot, false);
  // The next question comes up only now, for the next waiting request.
  EXPECT_EQ(open_questions(), 1u);
  EXPECT_EQ(question_texts().back(), "www.orvellumatra.com.br quer usar sua câmera.");
  EXPECT_FALSE(camera->has_value());
  answer_last(Answer::confirmed);
  EXPECT_EQ(*camera, true);
  EXPECT_EQ(question_texts().back(), "orvellumatra.com.br quer saber sua localização.");
  EXPECT_EQ(*request({Permissao::camera}), true) << "answered already: no waiting";
  EXPECT_EQ(*request({Permissao::localizacao}), false);
  answer_last(Answer::confirmed);
  EXPECT_EQ(*bare_location, true);
  EXPECT_EQ(main().questions.size(), 3u);
}

TEST_F(PermissionHook, ClosingTheQuestionDecidesNothing) {
  const auto a = request({Permissao::localizacao});
  const auto b = request({Permissao::localizacao});
  const auto other = request({Permissao::localizacao}, bare);
  answer_last(Answer::dismissed);
  EXPECT_EQ(*a, false);
  EXPECT_EQ(*b, false) << "the same host and kind behind it";
  EXPECT_FALSE(other->has_value()) << "another host's request gets its own question";
  EXPECT_EQ(question_texts().back(), "orvellumatra.com.br quer saber sua localização.");
  answer_last(Answer::confirmed);
  EXPECT_EQ(*other, true);

  const auto again = request({Permissao::localizacao});
  EXPECT_FALSE(again->has_value()) << "asked again: nothing was remembered";
  EXPECT_EQ(main().questions.size(), 3u);
}

TEST_F(PermissionHook, StateQueriesTellWhatARequestWouldGet) {
  using platform::PermissionState;
  const auto state = [&](Permissao kind, const char* origin, const char* label = "principal") {
    return hooks.state(app, {kind, origin, label});
  };
  EXPECT_EQ(state(Permissao::notificacoes, "https://www.orvellumatra.com.br"), PermissionState::granted);
  EXPECT_EQ(state(Permissao::camera, "https://www.orvellumatra.com.br"), PermissionState::prompt);
  EXPECT_EQ(state(Permissao::outra, "https://www.orvellumatra.com.br"), PermissionState::denied);
  EXPECT_EQ(state(Permissao::camera, "https://estranho.test"), PermissionState::denied) << "a frame of another site";
  EXPECT_EQ(state(Permissao::notificacoes, "https://www.orvellumatra.com.br", "impressao-0"), PermissionState::denied);

  request({Permissao::camera});
  answer_last(Answer::confirmed);
  request({Permissao::localizacao}, bare);
  answer_last(Answer::refused);
  EXPECT_EQ(state(Permissao::camera, "https://www.orvellumatra.com.br"), PermissionState::granted);
  EXPECT_EQ(state(Permissao::camera, "https://orvellumatra.com.br"), PermissionState::prompt);
  EXPECT_EQ(state(Permissao::localizacao, "https://orvellumatra.com.br"), PermissionState::denied);
  EXPECT_EQ(main().questions.size(), 2u) << "a query never asks";
}

TEST_F(PermissionHook, ClosingTheWindowDeniesWhatWaits) {
  const auto a = request({Permissao::camera});
  const auto b = request({Permissao::microfone});
  platform::WindowRecord& w = main();
  platform::fake::close(*record, "principal");
  EXPECT_EQ(*a, false);
  EXPECT_EQ(*b, false);
  EXPECT_EQ(w.questions.size(), 1u) << "no question for a window that is gone";
}

}  // namespace
