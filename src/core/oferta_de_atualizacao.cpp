#include "core/oferta_de_atualizacao.hpp"

#include "core/navegacao.hpp"
#include "core/text.hpp"
#include "core/textos.hpp"
#include "core/comparacao_de_versoes.hpp"

namespace core {

std::string titulo_da_oferta(std::string_view produto) {
  return textos::preencher(textos::titulo_da_oferta, {{"produto", produto}});
}

std::string mensagem_da_oferta(const VersaoPublicada& published, std::string_view own_version,
                               std::string_view produto) {
  std::string message = textos::preencher(
      textos::mensagem_da_oferta, {{"produto", produto}, {"publicada", published.versao}, {"instalada", own_version}});
  if (published.notas && !core::trim_white_space(*published.notas).empty()) {
    message += "\n\n";
    message += textos::preencher(textos::novidades, {{"notas", *published.notas}});
  }
  return message;
}

std::optional<Oferta> oferta_para(long status, std::string_view body, const Configuracao& configuracao) {
  if (status >= 400) return std::nullopt;
  auto document = ler_versao_publicada(body);
  if (!document) return std::nullopt;
  const std::string& own_version = configuracao.identidade.version;
  if (!e_mais_nova(ler_versao(document->versao), ler_versao(own_version))) return std::nullopt;
  Oferta offer;
  offer.message = mensagem_da_oferta(*document, own_version, configuracao.identidade.product_name);
  // The document's own address is opened only when it is an https address that the one rule for
  // addresses hands over: over plain http anyone on the way could swap the package. Any other,
  // or none, gives the download page.
  offer.download_url = configuracao.endereco_do_servico + std::string(caminho_da_pagina_de_download);
  const std::optional<Url> url = parse_url(document->linux.value_or(std::string()));
  if (url && url->scheme == "https" && rumo(*url, {Pedido::atualizacao, Quadro::topo, true}, configuracao) == Rumo::entregar)
    offer.download_url = url->text;
  return offer;
}

}  // namespace core
