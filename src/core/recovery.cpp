#include "core/recovery.hpp"

#include "core/text.hpp"

namespace core {
namespace {

std::string_view word(NoticeReason reason) {
  switch (reason) {
    case NoticeReason::process_gone:
      return "queda";
    case NoticeReason::connection:
      return "conexao";
    case NoticeReason::security:
      return "seguranca";
  }
  return "queda";
}

}  // namespace

Reaction ProcessEnds::record(Instant now) {
  while (!recent_.empty() && now - recent_.front() >= ends_window) recent_.pop_front();
  recent_.push_back(now);
  // Only the ends inside the window matter: older ones are gone, so the queue stays short.
  if (recent_.size() > ends_before_notice) recent_.pop_front();
  return recent_.size() >= ends_before_notice ? Reaction::notice : Reaction::reload;
}

std::string notice_address(std::string_view asset_origin, NoticeReason reason, std::string_view address) {
  std::string url(asset_origin);
  url += "/aviso.html?motivo=";
  url += word(reason);
  url += "&endereco=";
  url += core::percent_encode(address);
  return url;
}

}  // namespace core
