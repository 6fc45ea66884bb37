#include "core/page_dialogs.hpp"

#include "core/text.hpp"

namespace core {

std::string page_dialog_title(std::string_view address, std::string_view product) {
  std::optional<Url> url = parse_url(address);
  if (url && url->scheme == "blob") url = parse_url(address.substr(std::string_view("blob:").size()));
  if (!url || !url->host || (url->scheme != "https" && url->scheme != "http")) return std::string(product);
  return *url->host;
}

std::string page_dialog_text(std::string_view message) {
  size_t at = 0;
  for (size_t shown = 0; at < message.size(); ++shown) {
    if (shown == page_dialog_text_limit) return std::string(message.substr(0, at)) + std::string(cut_text_mark);
    char32_t c;
    const size_t n = utf8_next(message, at, c);
    at += n == 0 ? 1 : n;
  }
  return std::string(message);
}

PageDialog page_dialog(PageDialogKind kind, std::string_view title, std::string_view message,
                       std::string_view default_text, bool offer_stop) {
  PageDialog d;
  d.title = std::string(title);
  d.message = page_dialog_text(message);
  d.confirm_label = "OK";
  switch (kind) {
    case PageDialogKind::alert:
      break;
    case PageDialogKind::confirm:
      d.cancel_label = "Cancelar";
      break;
    case PageDialogKind::prompt:
      d.cancel_label = "Cancelar";
      d.entry_text = std::string(default_text);
      break;
    case PageDialogKind::leave:
      d.title = "Sair desta página?";
      d.message = "As alterações que você fez talvez não sejam salvas.";
      d.confirm_label = "Sair";
      d.cancel_label = "Cancelar";
      d.cancel_is_default = true;
      return d;
  }
  if (offer_stop) d.check_label = std::string(stop_dialogs_label);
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
