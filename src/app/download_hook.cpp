// The main window's download hook: every file goes straight into the downloads folder under a
// free name, and is opened when it has been saved, unless the system would run it.
#include <filesystem>

#include "core/downloads.hpp"
#include "app/hooks.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Something is at the path (a dangling symbolic link too); a refused query counts as nothing.
bool existe(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

unsigned modo(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return 0;
  return static_cast<unsigned>(status.permissions() & fs::perms::mask);
}

void abrir_salvo(platform::App& app, const std::string& caminho) {
  const std::string tipo = app.content_type_of(caminho).value_or("");
  const auto is_a = [&app](std::string_view type, std::string_view kind) { return app.content_type_is_a(type, kind); };
  if (core::seria_executado(tipo, modo(caminho), is_a)) return;  // stays in the folder, unopened
  app.open_path(caminho);
}

void avisar_falha(platform::App& app) {
  platform::MessageDialog aviso;
  aviso.title = "Orvel Lumatra";
  aviso.message = "Não foi possível salvar o arquivo. Tente de novo.";
  aviso.kind = platform::MessageKind::warning;
  app.show_message(std::move(aviso));
}

}  // namespace

std::shared_ptr<platform::DownloadHook> download_hook() {
  // Names handed to downloads that have not finished: on disk they only appear once the engine
  // moves its temporary file into place, so two downloads of one name would otherwise get the
  // same destination and one file would be lost.
  auto em_uso = std::make_shared<core::DestinosEmUso>();
  auto hook = std::make_shared<platform::DownloadHook>();

  hook->requested = [em_uso](platform::App& app, const std::string& proposto) {
    const auto temp = [&app](const std::string& destino) { return app.download_temp_path(destino); };
    // Nothing when every name is taken: the download is cancelled and the notice shows.
    return em_uso->reservar(proposto, app.download_dir(), existe, temp);
  };

  hook->finished = [em_uso](platform::App& app, const std::optional<std::string>& salvo, bool sucesso) {
    if (salvo) em_uso->liberar(*salvo);
    if (!sucesso) {
      avisar_falha(app);
      return;
    }
    if (salvo) abrir_salvo(app, *salvo);
  };
  return hook;
}

}  // namespace app
