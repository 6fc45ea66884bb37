#include "core/page_dialogs.hpp"

#include "core/textos.hpp"
#include "core/text.hpp"

namespace core {

std::string page_dialog_title(std::string_view address, std::string_view product) {
  std::optional<Url> url = parse_url(address);
  if (url && url->scheme == "blob") url = parse_url(address.substr(std::string_view("blob:").size()));
  if (!url || !url->host || (url->scheme != "https" && url->scheme != "http")) return std::string(product);
  return *url->host;
}

namespace {

// The first `limit` characters of the text, whether it had more; bytes that are not UTF-8 count
// as one character each.
std::pair<std::string_view, bool> first_characters(std::string_view text, size_t limit) {
  size_t at = 0;
  for (size_t shown = 0; at < text.size(); ++shown) {
    if (shown == limit) return {text.substr(0, at), true};
    char32_t c;
    const size_t n = utf8_next(text, at, c);
    at += n == 0 ? 1 : n;
  }
  return {text, false};
}

}  // namespace

std::string page_dialog_text(std::string_view message) {
  const auto [shown, cut] = first_characters(message, page_dialog_text_limit);
  return std::string(shown) + (cut ? std::string(cut_text_mark) : std::string());
}

PageDialog page_dialog(PageDialogKind kind, std::string_view title, std::string_view message,
                       std::string_view default_text, bool offer_stop) {
  PageDialog d;
  d.title = std::string(title);
  d.message = page_dialog_text(message);
  d.confirm_label = std::string(textos::ok);
  switch (kind) {
    case PageDialogKind::alert:
      break;
    case PageDialogKind::confirm:
      d.cancel_label = std::string(textos::cancelar);
      break;
    case PageDialogKind::prompt:
      d.cancel_label = std::string(textos::cancelar);
      d.entry_text = std::string(first_characters(default_text, page_dialog_entry_limit).first);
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
