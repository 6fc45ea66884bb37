// The update check: the offer's dialog, and what each of its buttons does.
#include "app/verificar_atualizacao.hpp"

#include "core/textos.hpp"
#include "program.hpp"

namespace {

using VerificarAtualizacao = ProgramTest;


TEST_F(VerificarAtualizacao, TheUpdateOfferOpensTheDownloadPageOnlyOnBaixarAgora) {
  for (const bool baixar : {true, false}) {
    SCOPED_TRACE(baixar ? "Baixar agora" : "Depois");
    platform::fake::reset_http();
    platform::fake::http().script.push_back(platform::http::Response{200, R"({"versao": "1.2.0", "notas": "Mais rápido."})"});
    auto app_record = platform::fake::make_app(app::platform_config(configuracao));
    platform::App app_handle(app_record);
    app::verificar_atualizacao(app_handle, configuracao);

    ASSERT_TRUE(platform::fake::wait_until(*app_record, [](const platform::AppRecord& a) { return !a.shown.empty(); }));
    const platform::MessageDialog& d = app_record->shown.at(0).dialog;
    EXPECT_EQ(d.title, "Atualização do Orvel Lumatra");
    EXPECT_EQ(d.kind, platform::MessageKind::info);
    EXPECT_EQ(d.ok_label, std::string(core::textos::baixar_agora));
    EXPECT_EQ(d.cancel_label, std::string(core::textos::depois));
    EXPECT_NE(d.message.find("(1.2.0). Você está com a 1.0.0."), std::string::npos) << d.message;
    EXPECT_NE(d.message.find("Novidades: Mais rápido."), std::string::npos) << d.message;
    EXPECT_TRUE(app_record->opened_urls.empty());

    platform::fake::answer(*app_record, 0, baixar);
    const std::vector<std::string> opened =
        baixar ? std::vector<std::string>{"https://www.orvellumatra.com.br/baixar"} : std::vector<std::string>{};
    EXPECT_EQ(app_record->opened_urls, opened);
  }
}

TEST_F(VerificarAtualizacao, TheUpdateOfferPrefersTheDocumentsOwnDownloadAddress) {
  platform::fake::http().script.push_back(
      platform::http::Response{200, R"({"versao": "2.0.0", "linux": "https://www.orvellumatra.com.br/linux.deb"})"});
  app::verificar_atualizacao(handle, configuracao);
  ASSERT_TRUE(platform::fake::wait_until(*record, [](const platform::AppRecord& a) { return !a.shown.empty(); }));
  platform::fake::answer(*record, 0, true);
  EXPECT_EQ(record->opened_urls, std::vector<std::string>{"https://www.orvellumatra.com.br/linux.deb"});
}

}  // namespace
