#include "core/oferta_de_atualizacao.hpp"

#include "core/build_constants.hpp"
#include "core/navegacao.hpp"
#include "core/text.hpp"
#include "core/comparacao_de_versoes.hpp"

namespace core {

std::string titulo_da_oferta() { return "Atualização do " + std::string(build::product_name); }

std::string mensagem_da_oferta(const VersaoPublicada& published, std::string_view own_version) {
  std::string message = "Há uma versão nova do programa " + std::string(build::product_name) + " (";
  message += published.versao;
  message += "). Você está com a ";
  message += own_version;
  message += ".\n\nBaixe e instale por cima: seus dados continuam no sistema.";
  if (published.notas && !core::trim_white_space(*published.notas).empty()) {
    message += "\n\nNovidades: ";
    message += *published.notas;
  }
  return message;
}

std::optional<Oferta> oferta_para(long status, std::string_view body, std::string_view own_version,
                               std::string_view base_url) {
  if (status >= 400) return std::nullopt;
  auto document = ler_versao_publicada(body);
  if (!document) return std::nullopt;
  if (!e_mais_nova(ler_versao(document->versao), ler_versao(own_version))) return std::nullopt;
  Oferta offer;
  offer.message = mensagem_da_oferta(*document, own_version);
  // The document's own address is opened only when it is an https address that the one rule for
  // addresses hands over: over plain http anyone on the way could swap the package. Any other,
  // or none, gives the download page.
  offer.download_url = std::string(base_url) + std::string(caminho_da_pagina_de_download);
  const std::optional<Url> url = parse_url(document->linux.value_or(std::string()));
  if (url && url->scheme == "https" && rumo(*url, {Pedido::atualizacao, Quadro::topo, true}) == Rumo::entregar)
    offer.download_url = url->text;
  return offer;
}

}  // namespace core
