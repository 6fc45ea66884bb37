// What the program's windows offer over their page: the main window every window key, a print
// window reload, find and print only; in both the find bar's and the file chooser's texts and a
// context menu without new windows, downloads or the inspector (which a build with the developer
// tools keeps).
#include "app/equipar_janela.hpp"
#include "app/imprimir.hpp"
#include "app/run.hpp"
#include "core/textos.hpp"
#include "program.hpp"

namespace {

using EquiparJanela = ProgramTest;
using core::MenuItem;

const platform::WindowOptions& built(const ProgramTest& t, std::size_t i) { return t.record->built.at(i)->options; }

void expect_equipada(const platform::WindowOptions& o, bool developer_tools) {
  EXPECT_EQ(o.find_bar.no_match, core::textos::nenhum_resultado) << o.label;
  EXPECT_FALSE(o.find_bar.placeholder.empty()) << o.label;
  ASSERT_TRUE(o.file_chooser) << o.label;
  EXPECT_EQ(o.file_chooser->choose_files, core::textos::escolher_arquivos) << o.label;
  EXPECT_EQ(o.file_chooser->all_files, core::textos::todos_os_arquivos) << o.label;
  ASSERT_TRUE(o.menu_items) << o.label;
  EXPECT_FALSE(o.menu_items(MenuItem::open_link_in_new_window)) << o.label;
  EXPECT_FALSE(o.menu_items(MenuItem::download_image)) << o.label;
  EXPECT_TRUE(o.menu_items(MenuItem::copy_link_address)) << o.label;
  EXPECT_TRUE(o.menu_items(MenuItem::spelling_guess)) << o.label;
  EXPECT_EQ(o.menu_items(MenuItem::inspect_element), developer_tools) << o.label;
  EXPECT_EQ(o.developer_tools, developer_tools) << o.label;
}

TEST_F(EquiparJanela, MainWindowAndPrintWindowsGetTheirKeysFindBarAndMenu) {
  ASSERT_TRUE(app::setup(handle, configuracao));
  platform::Invocation call{"imprimir", {{"html", "<p>x</p>"}, {"nome", "x"}}, "principal", "principal", ""};
  ASSERT_TRUE(app::handle_command(handle, configuracao, call));
  ASSERT_EQ(record->built.size(), 2u);

  EXPECT_EQ(built(*this, 0).keys, core::KeySet::main);
  EXPECT_EQ(built(*this, 1).keys, core::KeySet::print);
  for (std::size_t i : {0u, 1u}) expect_equipada(built(*this, i), configuracao.ferramentas_de_desenvolvedor);
}

TEST_F(EquiparJanela, TheDeveloperToolsFollowTheBuild) {
  for (bool on : {false, true}) {
    configuracao.ferramentas_de_desenvolvedor = on;
    platform::WindowOptions o;
    app::equipar_janela(o, core::KeySet::main, configuracao);
    expect_equipada(o, on);
  }
}

}  // namespace
