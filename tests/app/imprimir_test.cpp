// The page command: the print window it builds, its dialog on every finished load, its refusals
// and its numbering.
#include "app/imprimir.hpp"

#include "core/navegacao.hpp"
#include "core/text.hpp"
#include "core/textos.hpp"
#include "program.hpp"

namespace {

using Imprimir = ProgramTest;

platform::CommandResult call(ProgramTest& t, const std::string& command, nlohmann::json args) {
  platform::Invocation invocation;
  invocation.command = command;
  invocation.args = std::move(args);
  invocation.window_label = invocation.webview_label = "principal";
  return app::handle_command(t.handle, t.configuracao, invocation);
}

// The number in a print window's label.
int number_of(const platform::WindowRecord& w) {
  // The prefix has ten characters, so "impressao-7" gives 7. A wrong prefix is only recorded as a
  // failure and the parse goes on; std::stoi then throws if no digits follow.
  const std::string& label = w.options.label;
  EXPECT_TRUE(label.starts_with("impressao-")) << label;
  return std::stoi(label.substr(std::string("impressao-").size()));
}

TEST_F(Imprimir, BuildsAPrintWindowForTheDocument) {
  const std::string html = "<p>Olá, mundo</p>";
  const auto result = call(*this, "imprimir", {{"html", html}, {"nome", "Relatorio.pdf"}});
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result->is_null());

  const platform::WindowOptions& o = only_window().options;
  EXPECT_EQ(o.label, "impressao-" + std::to_string(number_of(only_window())));
  EXPECT_EQ(o.title, "Relatorio");
  EXPECT_EQ(o.url, "data:text/html;charset=utf-8;base64," + core::base64_encode(html));
  EXPECT_EQ(o.inner_size, std::make_pair(860.0, 1000.0));
  EXPECT_TRUE(o.center);
  EXPECT_FALSE(o.zoom_hotkeys);
  EXPECT_TRUE(o.top_frame_scripts.empty());
  EXPECT_TRUE(o.on_navigation);
  EXPECT_TRUE(o.on_page_load);
  EXPECT_FALSE(o.on_new_window);
  EXPECT_FALSE(o.on_download);
  // No permission hooks: every request is denied and no notification shows.
  EXPECT_FALSE(o.on_permission);
  EXPECT_FALSE(o.on_permission_state);
  EXPECT_FALSE(o.files_from_desktop) << "dropped and pasted files reach the main window only";

  // Its navigation hook and document filter are the program's: a foreign address is handed over.
  EXPECT_EQ(o.on_navigation(handle, {"https://estranho.test/"}), platform::Route::hand_over);
  EXPECT_EQ(o.document_filter, core::filtro_de_documentos(configuracao));
}

TEST_F(Imprimir, EveryFinishedLoadBringsUpThePrintDialog) {
  ASSERT_TRUE(call(*this, "imprimir", {{"html", "<p>x</p>"}, {"nome", ""}}));
  platform::WindowRecord& w = *record->built.at(0);
  EXPECT_EQ(w.options.title, core::textos::impressao_sem_nome);
  platform::Window window(record->built.at(0));
  w.options.on_page_load(window, platform::PageLoad::started);
  EXPECT_TRUE(w.calls.empty());
  w.options.on_page_load(window, platform::PageLoad::finished);
  w.options.on_page_load(window, platform::PageLoad::started);
  w.options.on_page_load(window, platform::PageLoad::finished);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"print", "print"}));
}

// Refused calls open nothing and take no number: the next good call gets the next one.
TEST_F(Imprimir, RefusalsOpenNothingAndTakeNoNumber) {
  ASSERT_TRUE(call(*this, "imprimir", {{"html", "a"}, {"nome", "um"}}));
  const int first = number_of(*record->built.at(0));

  struct Case {
    const char* command;
    nlohmann::json args;
    const char* error;
  };
  // html is checked before nome, so the empty array, which lacks both, is reported for html.
  // Command names are compared with their case.
  const Case cases[] = {
      {"imprimir", {{"nome", "x"}}, "invalid arguments for command imprimir: missing key \"html\""},
      {"imprimir", {{"html", "x"}}, "invalid arguments for command imprimir: missing key \"nome\""},
      {"imprimir", {{"html", 1}, {"nome", "x"}},
       "invalid arguments for command imprimir: key \"html\" must be a string, not number"},
      {"imprimir", {{"html", "x"}, {"nome", nullptr}},
       "invalid arguments for command imprimir: key \"nome\" must be a string, not null"},
      {"imprimir", nlohmann::json::array(), "invalid arguments for command imprimir: missing key \"html\""},
      {"abrir", {{"html", "x"}, {"nome", "x"}}, "command \"abrir\" is not known"},
      {"Imprimir", {{"html", "x"}, {"nome", "x"}}, "command \"Imprimir\" is not known"},
  };
  for (const Case& c : cases) {
    const auto result = call(*this, c.command, c.args);
    ASSERT_FALSE(result) << c.command << " " << c.args.dump();
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_EQ(record->built.size(), 1u);

  ASSERT_TRUE(call(*this, "imprimir", {{"html", "b"}, {"nome", "dois"}}));
  ASSERT_EQ(record->built.size(), 2u);
  // Seven refusals lie between the two good calls. If the first window took 3, this one must be 4,
  // so a number may be drawn only after the arguments have been accepted.
  EXPECT_EQ(number_of(*record->built.at(1)), first + 1);
  EXPECT_EQ(record->built.at(1)->options.title, "dois");
}

}  // namespace
