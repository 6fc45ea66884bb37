// Pages' dialogs: their heading, their texts, when a page is offered to be stopped; and the name a
// shown PDF document is saved under.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/page_dialogs.hpp"
#include "core/shown_document.hpp"
#include "core/textos.hpp"

namespace {

TEST(PageDialogs, TheHeadingIsThePagesHostOrTheProductsName) {
  const struct {
    const char* address;
    const char* heading;
  } cases[] = {
      {"https://www.orvellumatra.com.br/pedidos?id=4711#x", "www.orvellumatra.com.br"},
      {"https://orvellumatra.com.br/", "orvellumatra.com.br"},
      {"https://WWW.Orvellumatra.com.br:8443/a", "www.orvellumatra.com.br"},
      {"http://outro.test/", "outro.test"},
      {"orvel://localhost/index.html", "Orvel Lumatra"},
      {"data:text/html;base64,PHA+eDwvcD4=", "Orvel Lumatra"},
      {"about:blank", "Orvel Lumatra"},
      // A blob: document is its origin's.
      {"blob:https://www.orvellumatra.com.br/1-2", "www.orvellumatra.com.br"},
      {"blob:https://outro.test/1-2", "outro.test"},
      {"blob:null/1-2", "Orvel Lumatra"},
      {"blob:orvel://localhost/1-2", "Orvel Lumatra"},
      {"", "Orvel Lumatra"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::page_dialog_title(c.address, "Orvel Lumatra"), c.heading) << c.address;
}

TEST(PageDialogs, TheTextsOfEachKind) {
  using D = core::PageDialog;
  using K = core::PageDialogKind;
  const std::string host = "www.orvellumatra.com.br";
  namespace t = core::textos;
  const std::string ok(t::ok);
  const std::optional<std::string> cancel = std::string(t::cancelar);
  const std::optional<std::string> stop = std::string(t::impedir_caixas_de_dialogo);
  const struct {
    K kind;
    bool offer_stop;
    D expected;
  } cases[] = {
      {K::alert, false, D{host, "<b>m</b>", ok, std::nullopt, false, std::nullopt, std::nullopt}},
      {K::alert, true, D{host, "<b>m</b>", ok, std::nullopt, false, std::nullopt, stop}},
      {K::confirm, false, D{host, "<b>m</b>", ok, cancel, false, std::nullopt, std::nullopt}},
      {K::prompt, true, D{host, "<b>m</b>", ok, cancel, false, "padrão", stop}},
      // The leave question has its own words and never offers to stop anything; Enter keeps the work.
      {K::leave, true,
       D{std::string(t::sair_desta_pagina), std::string(t::alteracoes_nao_salvas), std::string(t::sair), cancel,
         true, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::page_dialog(c.kind, host, "<b>m</b>", "padrão", c.offer_stop), c.expected)
        << static_cast<int>(c.kind) << " " << c.offer_stop;
}

TEST(PageDialogs, ATextIsShownWholeUpToTheLimitThenCut) {
  const std::string at_limit = std::string(core::page_dialog_text_limit - 1, 'a') + "ç";
  const struct {
    const char* what;
    std::string message;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"short", "Pedido salvo.", "Pedido salvo."},
      {"exactly the limit, counted in characters", at_limit, at_limit},
      {"one character more", at_limit + "b", at_limit + "…"},
      {"lines count as characters", std::string(20000, '\n'), std::string(2000, '\n') + "…"},
      {"cut between characters, never inside one", std::string("x").append(1999, 'a').append("çç"),
       std::string("x").append(1999, 'a').append("…")},
      {"bytes that are not UTF-8 count one each", std::string(2001, '\xFF'), std::string(2000, '\xFF') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::page_dialog_text(c.message), c.shown) << c.what;
  // Every kind of page dialog shows it so; a prompt's entry holds at most 10000 characters.
  EXPECT_EQ(core::page_dialog(core::PageDialogKind::confirm, "h", std::string(1 << 20, 'm'), "", false).message,
            std::string(2000, 'm') + "…");
  const std::string entry_limit = std::string(9999, 'e') + "ç";
  EXPECT_EQ(core::page_dialog(core::PageDialogKind::prompt, "h", "m", entry_limit, false).entry_text, entry_limit);
  std::string over = entry_limit;
  over.append("ç");
  EXPECT_EQ(core::page_dialog(core::PageDialogKind::prompt, "h", "m", over, false).entry_text, entry_limit);
}

TEST(PageDialogs, FromTheSecondDialogOfAPageWithinAShortTimeTheStopIsOffered) {
  using A = core::PageDialogPacer::Action;
  constexpr A M = A::show, I = A::show_with_stop, S = A::answer_unshown;
  struct Step {
    int document;
    int opens_at_ms;
    int closes_after_ms;  // -1: stays unanswered (answered at once, or not closed)
    bool stop;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<A> expected;
  } cases[] = {
      {"one dialog", {{1, 0, 100, false}}, {M}},
      {"the next one soon after", {{1, 0, 100, false}, {1, 200, 100, false}}, {M, I}},
      {"the next one just inside the time", {{1, 0, 0, false}, {1, 4999, 0, false}}, {M, I}},
      {"the next one just after it", {{1, 0, 0, false}, {1, 5000, 0, false}}, {M, M}},
      {"timed from the close, not the open", {{1, 0, 60000, false}, {1, 61000, 0, false}}, {M, I}},
      {"stopped: answered without a dialog", {{1, 0, 0, false}, {1, 100, 0, true}, {1, 200, -1, false}, {1, 90000, -1, false}},
       {M, I, S, S}},
      {"a new document starts afresh", {{1, 0, 0, false}, {1, 100, 0, true}, {2, 200, 0, false}, {2, 300, 0, false}},
       {M, I, M, I}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::PageDialogPacer d;
    const core::Instant t0{std::chrono::hours(1)};
    std::vector<A> got;
    for (const Step& s : c.steps) {
      const auto at = t0 + std::chrono::milliseconds(s.opens_at_ms);
      got.push_back(d.on_open(s.document, at));
      if (s.closes_after_ms >= 0) d.on_close(s.document, at + std::chrono::milliseconds(s.closes_after_ms), s.stop);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(PageDialogs, ACloseOfAnEarlierDocumentDoesNotStopTheCurrentOne) {
  core::PageDialogPacer d;
  const core::Instant t0{std::chrono::hours(1)};
  d.on_open(1, t0);
  d.on_open(2, t0 + std::chrono::seconds(1));
  d.on_close(1, t0 + std::chrono::seconds(2), true);
  EXPECT_EQ(d.on_open(2, t0 + std::chrono::seconds(3)), core::PageDialogPacer::Action::show);
}

TEST(Documento, TheSavedNameIsTheSuggestedOneOrTheAddresssLastPart) {
  const struct {
    const char* suggested;
    const char* address;
    const char* name;
  } cases[] = {
      {"boleto-4711.pdf", "https://www.orvellumatra.com.br/boletos/4711", "boleto-4711.pdf"},
      {"Nota Fiscal.PDF", "https://www.orvellumatra.com.br/x.pdf", "Nota Fiscal.PDF"},
      {"boleto", "https://www.orvellumatra.com.br/x.pdf", "boleto.pdf"},
      {"", "https://www.orvellumatra.com.br/notas/nota%20fiscal%2012.pdf?v=2#p=1", "nota fiscal 12.pdf"},
      {"", "https://www.orvellumatra.com.br/notas/2026/12", "12.pdf"},
      {"", "https://www.orvellumatra.com.br/notas/relat%C3%B3rio.pdf", "relatório.pdf"},
      {"  ", "https://www.orvellumatra.com.br/a.pdf", "a.pdf"},
      {"../a.pdf", "https://www.orvellumatra.com.br/b.pdf", "b.pdf"},
      {"..", "https://www.orvellumatra.com.br/b.pdf", "b.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::shown_document_name(c.suggested, c.address), c.name) << c.suggested << " " << c.address;
  // Neither names a file: the document gets the default name.
  for (const char* address : {"https://www.orvellumatra.com.br/", "https://www.orvellumatra.com.br/a%2Fb",
                              "https://www.orvellumatra.com.br/%FF.pdf", "https://www.orvellumatra.com.br/%00.pdf",
                              "data:application/pdf;base64,JVBERi0xLjQK", "blob:https://www.orvellumatra.com.br/5d0e-11", ""})
    EXPECT_EQ(core::shown_document_name("", address), core::textos::documento_sem_nome) << address;
}

TEST(Documento, TheNameTakesThePlaceOfThePathsLastComponent) {
  EXPECT_EQ(core::with_file_name("/home/u/Baixados/document.pdf", "boleto.pdf"), "/home/u/Baixados/boleto.pdf");
  EXPECT_EQ(core::with_file_name("/document.pdf", "boleto.pdf"), "/boleto.pdf");
  EXPECT_EQ(core::with_file_name("document.pdf", "boleto.pdf"), "boleto.pdf");
}

}  // namespace
