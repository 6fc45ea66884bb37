#include "core/recovery.hpp"

#include "core/text.hpp"

namespace core {
namespace {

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
  url += core::percent_encode(endereco);
  return url;
}

}  // namespace core
