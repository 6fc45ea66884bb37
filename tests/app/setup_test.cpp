// The start of the program on the fake platform: what the platform is given, the main window of
// the setup step, the update check it starts, and a later launch.
#include "app/run.hpp"

#include "core/navegacao.hpp"
#include "program.hpp"

namespace {

using Start = ProgramTest;

TEST_F(Start, ThePlatformGetsTheIdentityCapabilitiesAndAssets) {
  const platform::AppConfig config = app::platform_config(configuracao);
  EXPECT_EQ(config.identity.app_id, configuracao.identidade.app_id);
  EXPECT_EQ(config.identity.product_name, "Orvel Lumatra");
  EXPECT_EQ(config.identity.version, "1.0.0");
  EXPECT_EQ(config.assets.scheme, "orvel");
  EXPECT_EQ(config.assets.origin, "orvel://localhost");
  ASSERT_TRUE(config.assets.lookup);
  EXPECT_TRUE(config.assets.lookup("/index.html"));
  EXPECT_FALSE(config.assets.lookup("/nada.html"));
  EXPECT_EQ(config.capacidades.permitir.size(), configuracao.capacidades.permitir.size());
  EXPECT_TRUE(config.capacidades.permite({"imprimir", "principal", "principal", "orvel://localhost/index.html"}));
  EXPECT_FALSE(config.capacidades.permite({"imprimir", "impressao-0", "impressao-0", "orvel://localhost/index.html"}));
  EXPECT_EQ(config.default_icon.width, 32);
  EXPECT_EQ(config.default_icon_2x.width, 64);
}

TEST_F(Start, BuildsTheMainWindowAndStartsTheUpdateCheck) {
  ASSERT_TRUE(app::setup(handle, configuracao));
  const platform::WindowOptions& o = only_window().options;
  EXPECT_EQ(o.label, "principal");
  EXPECT_EQ(o.url, "orvel://localhost/index.html");
  EXPECT_EQ(o.title, "Orvel Lumatra");
  EXPECT_TRUE(o.center);
  EXPECT_EQ(o.inner_size, std::make_pair(1280.0, 820.0));
  EXPECT_EQ(o.min_inner_width, 900.0);
  EXPECT_EQ(o.min_inner_height, 600.0);
  EXPECT_TRUE(o.zoom_hotkeys);
  EXPECT_EQ(o.top_frame_scripts,
            std::vector<std::string>{
                R"(window.__ORVEL_DESKTOP__ = Object.freeze({ versao: "1.0.0", sistema: "linux" });)"});
  EXPECT_TRUE(o.on_navigation);
  EXPECT_EQ(o.document_filter, core::filtro_de_documentos(configuracao));
  EXPECT_TRUE(o.on_new_window);
  EXPECT_TRUE(o.on_download);
  EXPECT_FALSE(o.on_page_load);
  EXPECT_TRUE(o.on_permission);
  EXPECT_TRUE(o.on_permission_state);
  EXPECT_TRUE(o.files_from_desktop);

  ASSERT_TRUE(platform::fake::wait_for_requests(1));
  const platform::http::Request request = platform::fake::http().requests.at(0);
  EXPECT_EQ(request.url, "https://www.orvellumatra.com.br/desktop/versao.json");
  EXPECT_EQ(request.deadline, std::chrono::seconds(15));
  EXPECT_EQ(request.max_redirects, 4);
  EXPECT_EQ(request.protocols, std::vector<std::string>{"https"});
}

TEST_F(Start, ALaterLaunchBringsTheMainWindowForwardWhileItIsOpen) {
  ASSERT_TRUE(app::setup(handle, configuracao));
  ASSERT_TRUE(platform::fake::wait_for_requests(1));
  app::on_second_launch(handle, {"orvel-lumatra"}, "/");
  EXPECT_EQ(only_window().calls, (std::vector<std::string>{"unminimize", "show", "set_focus"}));

  platform::fake::close(*record, "principal");
  app::on_second_launch(handle, {"orvel-lumatra"}, "/");
  EXPECT_EQ(only_window().calls.size(), 3u);
  EXPECT_TRUE(record->built.size() == 1 && record->windows.empty());
}

}  // namespace
