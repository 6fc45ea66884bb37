// The main window's download hook: every file goes straight into the downloads folder under a
// free name, and is opened when it has been saved, unless the system would run it or the page
// has too many documents waiting to be opened already. Closing the window or quitting while
// downloads run asks first.
#include <chrono>
#include <deque>
#include <map>

#include "app/ganchos.hpp"
#include "core/shown_document.hpp"
#include "core/downloads.hpp"
#include "core/textos.hpp"

namespace app {
namespace {

// While this many documents of one page wait to be opened, the page's next ones are saved and
// left unopened: a page cannot flood the desktop with viewers.
constexpr int aberturas_por_pagina = 3;
// A document waits from the moment it is handed to the system until its application has had the
// time to show it: the launch ends when the program is started, well before its window is up.
constexpr std::chrono::seconds tempo_de_partida{3};

// The documents of one page that wait to be opened.
struct Aguardando {
  int lancando = 0;                  // handed over, their application not started yet
  std::deque<core::Instant> partiu;  // when the applications of the others were started
};

// Keyed by the page's document number.
struct Aberturas {
  core::Clock agora;
  std::map<std::uint64_t, Aguardando> por_pagina;
};

void abrir_salvo(platform::App& app, const platform::DownloadResult& fim, const std::string& salvo,
                 const std::shared_ptr<Aberturas>& aberturas) {
  if (core::seria_executado(fim.content_type, fim.mode, fim.is_a)) return;  // stays in the folder, unopened
  Aguardando& pagina = aberturas->por_pagina[fim.document];
  const core::Instant agora = aberturas->agora();
  while (!pagina.partiu.empty() && agora - pagina.partiu.front() >= tempo_de_partida) pagina.partiu.pop_front();
  if (pagina.lancando + static_cast<int>(pagina.partiu.size()) >= aberturas_por_pagina)
    return;  // stays in the folder, unopened
  ++pagina.lancando;
  app.open_path(salvo, [aberturas, documento = fim.document] {
    Aguardando& pagina = aberturas->por_pagina[documento];
    --pagina.lancando;
    pagina.partiu.push_back(aberturas->agora());
  });
}

// One notice at a time: failures while it shows (a page's script retrying a broken export) add
// no window of their own; once it is closed, the next failure shows it again.
void avisar_falha(platform::App& app, const std::string& titulo, const std::shared_ptr<bool>& aviso_aberto) {
  if (*aviso_aberto) return;
  *aviso_aberto = true;
  platform::MessageDialog aviso;
  aviso.title = titulo;
  aviso.message = std::string(core::textos::falha_ao_salvar);
  aviso.kind = platform::MessageKind::warning;
  app.show_message(std::move(aviso), [aviso_aberto](bool) { *aviso_aberto = false; });
}

// Asked before the window closes or the program quits while downloads run: nothing shows them
// running, so this is the one moment the user could lose one unknowingly.
platform::Question pergunta_ao_sair(int em_andamento) {
  namespace t = core::textos;
  platform::Question pergunta;
  if (em_andamento == 1) {
    pergunta.text = t::um_download_em_andamento;
    pergunta.detail = t::ele_sera_cancelado;
  } else {
    pergunta.text = t::preencher(t::downloads_em_andamento, {{"quantos", std::to_string(em_andamento)}});
    pergunta.detail = t::eles_serao_cancelados;
  }
  pergunta.confirm_label = t::sair;
  pergunta.refuse_label = t::continuar_baixando;
  return pergunta;
}

}  // namespace

std::shared_ptr<platform::DownloadHook> gancho_de_downloads(const core::Configuracao& configuracao, core::Clock agora) {
  // Names handed to downloads that have not finished: on disk they only appear once the engine
  // moves its temporary file into place, so two downloads of one name would otherwise get the
  // same destination and one file would be lost.
  auto em_uso = std::make_shared<core::DestinosEmUso>();
  auto hook = std::make_shared<platform::DownloadHook>();

  hook->requested = [em_uso](platform::App&, const platform::DownloadRequest& pedido) {
    // The document viewer's save gives every document one name: the document's own goes instead.
    std::string proposto = pedido.proposed_path;
    if (const auto& doc = pedido.shown_document)
      proposto = core::with_file_name(proposto, core::shown_document_name(doc->suggested_name, doc->address));
    // Nothing when every name is taken: the download is cancelled and the notice shows.
    return em_uso->reservar(proposto, pedido.downloads_dir, pedido.exists, pedido.temp_paths);
  };

  auto aviso_aberto = std::make_shared<bool>(false);
  auto aberturas = std::make_shared<Aberturas>(Aberturas{std::move(agora), {}});
  hook->finished = [em_uso, aviso_aberto, aberturas, titulo = configuracao.identidade.product_name](
                       platform::App& app, const platform::DownloadResult& fim) {
    if (fim.path) em_uso->liberar(*fim.path);
    if (!fim.success) {
      avisar_falha(app, titulo, aviso_aberto);
      return;
    }
    if (fim.path) abrir_salvo(app, fim, *fim.path, aberturas);
  };
  hook->before_closing = pergunta_ao_sair;
  return hook;
}

}  // namespace app
