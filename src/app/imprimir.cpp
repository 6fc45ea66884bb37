#include "app/imprimir.hpp"

#include <atomic>

#include "app/page_dialogs.hpp"
#include "app/equipar_janela.hpp"
#include "app/ganchos.hpp"
#include "app/recovery.hpp"
#include "core/imprimir.hpp"
#include "core/navegacao.hpp"

namespace app {
namespace {

// Numbers of the print windows of this run: impressao-0, impressao-1, ...
std::atomic<uint32_t> print_windows{0};

// Every finished load of a print window (the first one, a reload, a link followed inside the
// document) brings up the print dialog.
void on_print_window_load(platform::Window& window, platform::PageLoad event) {
  if (event == platform::PageLoad::finished) window.print();
}

}  // namespace

platform::CommandResult imprimir(platform::App& app, const core::Configuracao& configuracao, const nlohmann::json& args) {
  auto janela = core::imprimir::preparar(args, print_windows);
  if (!janela) return std::unexpected(janela.error());

  platform::WindowOptions options;
  options.label = std::move(janela->rotulo);
  options.url = std::move(janela->endereco);
  options.title = std::move(janela->titulo);
  options.inner_size = {core::imprimir::largura_da_janela, core::imprimir::altura_da_janela};
  options.center = true;
  options.on_navigation = ao_navegar(configuracao);
  options.document_filter = core::filtro_de_documentos(configuracao);
  options.on_page_load = on_print_window_load;
  // Reload, find and print again; no history keys.
  equipar_janela(options, core::KeySet::print, configuracao);
  options.on_process_gone = close_window;
  options.on_page_dialog = page_dialog_hook(configuracao.identidade.product_name);
  // No new-window hook (the platform refuses new windows), no download hook, no scripts.

  platform::Result<platform::Window> window = app.build_window(std::move(options));
  if (!window) return std::unexpected(window.error().message);
  return nullptr;
}

platform::CommandResult handle_command(platform::App& app, const core::Configuracao& configuracao,
                                       const platform::Invocation& call) {
  if (call.command == configuracao.comando_de_impressao) return imprimir(app, configuracao, call.args);
  return std::unexpected("command \"" + call.command + "\" is not known");
}

}  // namespace app
