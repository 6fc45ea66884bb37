// Pages' dialogs: their heading, their texts, when a page is offered to be stopped; and the name a
// shown PDF document is saved under.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/page_dialogs.hpp"
#include "core/shown_document.hpp"

namespace {

using core::TipoDialogo;

TEST(Dialogos, TheHeadingIsThePagesHostOrTheProductsName) {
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
      {"blob:https://www.orvellumatra.com.br/1-2", "Orvel Lumatra"},
      {"", "Orvel Lumatra"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::titulo_do_dialogo(c.address, "Orvel Lumatra"), c.heading) << c.address;
}

TEST(Dialogos, TheTextsOfEachKind) {
  using T = core::TextosDialogo;
  const std::string host = "www.orvellumatra.com.br";
  const std::optional<std::string> cancelar = "Cancelar";
  const std::optional<std::string> impedir = std::string(core::texto_impedir);
  const struct {
    TipoDialogo tipo;
    bool oferecer;
    T expected;
  } cases[] = {
      {TipoDialogo::aviso, false, T{host, "<b>m</b>", "OK", std::nullopt, false, false, std::nullopt}},
      {TipoDialogo::aviso, true, T{host, "<b>m</b>", "OK", std::nullopt, false, false, impedir}},
      {TipoDialogo::confirmacao, false, T{host, "<b>m</b>", "OK", cancelar, false, false, std::nullopt}},
      {TipoDialogo::pergunta, true, T{host, "<b>m</b>", "OK", cancelar, true, false, impedir}},
      // The leave question has its own words and never offers to stop anything; Enter keeps the work.
      {TipoDialogo::saida, true,
       T{"Sair desta página?", "As alterações que você fez talvez não sejam salvas.", "Sair", cancelar, false, true,
         std::nullopt}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::textos_do_dialogo(c.tipo, host, "<b>m</b>", c.oferecer), c.expected)
        << static_cast<int>(c.tipo) << " " << c.oferecer;
}

TEST(Dialogos, FromTheSecondDialogOfAPageWithinAShortTimeTheStopIsOffered) {
  using A = core::DialogosDaJanela::Acao;
  constexpr A M = A::mostrar, I = A::mostrar_com_impedir, S = A::responder_sem_mostrar;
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
    core::DialogosDaJanela d;
    const core::Instante t0{std::chrono::hours(1)};
    std::vector<A> got;
    for (const Step& s : c.steps) {
      const auto at = t0 + std::chrono::milliseconds(s.opens_at_ms);
      got.push_back(d.ao_abrir(s.document, at));
      if (s.closes_after_ms >= 0) d.ao_fechar(s.document, at + std::chrono::milliseconds(s.closes_after_ms), s.stop);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(Dialogos, ACloseOfAnEarlierDocumentDoesNotStopTheCurrentOne) {
  core::DialogosDaJanela d;
  const core::Instante t0{std::chrono::hours(1)};
  d.ao_abrir(1, t0);
  d.ao_abrir(2, t0 + std::chrono::seconds(1));
  d.ao_fechar(1, t0 + std::chrono::seconds(2), true);
  EXPECT_EQ(d.ao_abrir(2, t0 + std::chrono::seconds(3)), core::DialogosDaJanela::Acao::mostrar);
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
      {"", "https://www.orvellumatra.com.br/", "documento.pdf"},
      {"", "https://www.orvellumatra.com.br/a%2Fb", "documento.pdf"},
      {"", "https://www.orvellumatra.com.br/%FF.pdf", "documento.pdf"},
      {"", "https://www.orvellumatra.com.br/%00.pdf", "documento.pdf"},
      {"", "data:application/pdf;base64,JVBERi0xLjQK", "documento.pdf"},
      {"", "blob:https://www.orvellumatra.com.br/5d0e-11", "documento.pdf"},
      {"", "", "documento.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::nome_do_documento(c.suggested, c.address), c.name) << c.suggested << " " << c.address;
}

TEST(Documento, TheNameTakesThePlaceOfThePathsLastComponent) {
  EXPECT_EQ(core::com_nome("/home/u/Baixados/document.pdf", "boleto.pdf"), "/home/u/Baixados/boleto.pdf");
  EXPECT_EQ(core::com_nome("/document.pdf", "boleto.pdf"), "/boleto.pdf");
  EXPECT_EQ(core::com_nome("document.pdf", "boleto.pdf"), "boleto.pdf");
}

}  // namespace
