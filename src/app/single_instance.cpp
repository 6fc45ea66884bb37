#include "app/run.hpp"

namespace app {

void on_second_launch(platform::App& app, const std::vector<std::string>&, const std::string&) {
  std::optional<platform::Window> main = app.get_window(core::rotulo_principal);
  if (!main) return;  // the main window was closed: nothing visible happens
  main->unminimize();
  main->show();
  main->set_focus();
}

}  // namespace app
