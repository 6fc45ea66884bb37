#include "core/quedas.hpp"

namespace core {
namespace {

// Every byte but the unreserved characters of RFC 3986 as "%XX", as encodeURIComponent does
// (the page reads it back with decodeURIComponent / URLSearchParams).
std::string percent_encode(std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::string_view nome(Motivo motivo) {
  switch (motivo) {
    case Motivo::queda:
      return "queda";
    case Motivo::conexao:
      return "conexao";
    case Motivo::seguranca:
      return "seguranca";
  }
  return "queda";
}

}  // namespace

Reacao Quedas::registrar(Instante agora) {
  while (!recentes_.empty() && agora - recentes_.front() >= janela_das_quedas) recentes_.pop_front();
  recentes_.push_back(agora);
  // Only the ends inside the window matter: older ones are gone, so the queue stays short.
  if (recentes_.size() > quedas_ate_o_aviso) recentes_.pop_front();
  return recentes_.size() >= quedas_ate_o_aviso ? Reacao::avisar : Reacao::recarregar;
}

std::string endereco_do_aviso(std::string_view asset_origin, Motivo motivo, std::string_view endereco) {
  std::string url(asset_origin);
  url += "/aviso.html?motivo=";
  url += nome(motivo);
  url += "&endereco=";
  url += percent_encode(endereco);
  return url;
}

}  // namespace core
