#pragma once
// The dialogs that pages open (alert, confirm, prompt) and the question before a page that asked
// for it is left: their texts, and when a page that opens one dialog after another is offered to
// be stopped. Pure rules: the clock comes in as a parameter.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/url.hpp"

namespace core {

enum class TipoDialogo {
  aviso,        // alert: the message and "OK"
  confirmacao,  // confirm: "Cancelar" / "OK", true or false
  pergunta,     // prompt: a text entry, the text or null
  saida,        // the page asked (beforeunload) to be confirmed before it is left
};

// What a dialog shows. `titulo` is both the window's title (its accessible name) and its heading;
// `mensagem` is plain text, never markup.
struct TextosDialogo {
  std::string titulo;
  std::string mensagem;
  std::string confirmar;
  std::optional<std::string> cancelar;  // none: one button
  bool campo = false;                   // a text entry (prompt)
  bool cancelar_e_padrao = false;       // Enter chooses "Cancelar": the work typed stays
  std::optional<std::string> impedir;   // a check box that stops this page's dialogs
  bool operator==(const TextosDialogo&) const = default;
};

inline constexpr std::string_view texto_impedir = "Impedir que esta página abra mais caixas de diálogo";

// The heading of a page's dialog: the host of the page that opened it (http and https); for the
// program's own pages and every other address (data:, about:blank, blob:) the product's name.
std::string titulo_do_dialogo(std::string_view endereco, std::string_view produto);

// The texts of a dialog of `tipo`; for `saida` the page's message and the heading are not shown
// (pages may not word that question).
TextosDialogo textos_do_dialogo(TipoDialogo tipo, std::string_view titulo, std::string_view mensagem,
                                bool oferecer_impedir);

using Instante = std::chrono::steady_clock::time_point;

// From the second dialog that one page opens within this time of the one before it closing, the
// dialog offers to stop the page's dialogs: a page that opens them in a loop cannot lock the user
// out.
inline constexpr std::chrono::seconds intervalo_entre_dialogos{5};

// The alert, confirm and prompt dialogs of one window's pages. A page is one document of the
// window's top frame; a new document starts afresh. The leave question does not pass here: it is
// always asked.
class DialogosDaJanela {
 public:
  enum class Acao { mostrar, mostrar_com_impedir, responder_sem_mostrar };

  // A page opens a dialog at `agora`.
  Acao ao_abrir(std::uint64_t documento, Instante agora);
  // Its dialog closed at `agora`; `impedir`: the user chose to stop the page's dialogs.
  void ao_fechar(std::uint64_t documento, Instante agora, bool impedir);

 private:
  std::uint64_t documento_ = 0;
  bool conhecido_ = false;
  std::optional<Instante> ultimo_fechado_;
  bool impedido_ = false;
};

}  // namespace core
