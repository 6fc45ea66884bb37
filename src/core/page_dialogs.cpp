#include "core/page_dialogs.hpp"

#include "core/textos.hpp"

namespace core {

std::string page_dialog_title(std::string_view address, std::string_view product) {
  const std::optional<Url> url = parse_url(address);
  if (!url || !url->host || (url->scheme != "https" && url->scheme != "http")) return std::string(product);
  return *url->host;
}

PageDialog page_dialog(PageDialogKind kind, std::string_view title, std::string_view message,
                       std::string_view default_text, bool offer_stop) {
  PageDialog d;
  d.title = std::string(title);
  d.message = std::string(message);
  d.confirm_label = std::string(textos::ok);
  switch (kind) {
    case PageDialogKind::alert:
      break;
    case PageDialogKind::confirm:
      d.cancel_label = std::string(textos::cancelar);
      break;
    case PageDialogKind::prompt:
      d.cancel_label = std::string(textos::cancelar);
      d.entry_text = std::string(default_text);
      break;
    case PageDialogKind::leave:
      d.title = std::string(textos::sair_desta_pagina);
      d.message = std::string(textos::alteracoes_nao_salvas);
      d.confirm_label = std::string(textos::sair);
      d.cancel_label = std::string(textos::cancelar);
      d.cancel_is_default = true;
      return d;
  }
  if (offer_stop) d.check_label = std::string(textos::impedir_caixas_de_dialogo);
  return d;
}

PageDialogPacer::Action PageDialogPacer::on_open(std::uint64_t document, Instant now) {
  if (!known_ || document != document_) {
    known_ = true;
    document_ = document;
    last_closed_.reset();
    stopped_ = false;
  }
  if (stopped_) return Action::answer_unshown;
  if (last_closed_ && now - *last_closed_ < dialog_interval) return Action::show_with_stop;
  return Action::show;
}

void PageDialogPacer::on_close(std::uint64_t document, Instant now, bool stop) {
  if (!known_ || document != document_) return;
  last_closed_ = now;
  if (stop) stopped_ = true;
}

}  // namespace core
