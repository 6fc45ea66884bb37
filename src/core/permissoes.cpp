#include "core/permissoes.hpp"

#include <algorithm>

#include "core/servico.hpp"
#include "core/textos.hpp"
#include "core/url.hpp"

namespace core {

Decisao decidir_permissao(std::string_view endereco, std::string_view janela, Permissao tipo,
                          const Configuracao& configuracao) {
  if (janela != rotulo_principal) return {};
  const std::optional<Url> url = parse_url(endereco);
  // A page with the service's rights always has a host.
  if (!url || !url->host || !direitos_do_servico(*url, configuracao)) return {};
  const std::string& host = *url->host;
  switch (tipo) {
    case Permissao::notificacoes:
      return {Resposta::conceder, host};
    case Permissao::camera:
    case Permissao::microfone:
    case Permissao::tela:
    case Permissao::localizacao:
      return {Resposta::perguntar, host};
    case Permissao::outra:
      break;
  }
  return {};
}

std::vector<Permissao> permissoes_de_midia(bool tela, bool camera, bool microfone) {
  if (tela) return {Permissao::tela};
  std::vector<Permissao> tipos;
  if (camera) tipos.push_back(Permissao::camera);
  if (microfone) tipos.push_back(Permissao::microfone);
  if (tipos.empty()) tipos.push_back(Permissao::outra);
  return tipos;
}

std::string pergunta_permissao(std::string_view host, std::span<const Permissao> tipos) {
  struct Frase {
    Permissao tipo;
    std::string_view verbo, objeto;
  };
  static constexpr Frase frases[] = {
      {Permissao::camera, textos::usar, textos::sua_camera},
      {Permissao::microfone, textos::usar, textos::seu_microfone},
      {Permissao::tela, textos::compartilhar, textos::sua_tela},
      {Permissao::localizacao, textos::saber, textos::sua_localizacao},
  };
  // "usar sua câmera e seu microfone": one verb for neighbours that share it.
  std::string pedidos;
  std::string_view verbo_anterior;
  for (const Frase& f : frases) {
    if (std::ranges::find(tipos, f.tipo) == tipos.end()) continue;
    std::string pedido;
    if (f.verbo != verbo_anterior) pedido.append(f.verbo).append(" ");
    pedido += f.objeto;
    pedidos = pedidos.empty() ? pedido : textos::preencher(textos::dois_pedidos, {{"um", pedidos}, {"outro", pedido}});
    verbo_anterior = f.verbo;
  }
  return textos::preencher(textos::pergunta_de_permissao, {{"host", host}, {"pedidos", pedidos}});
}

std::vector<std::string> origens_com_notificacoes(const Configuracao& configuracao) {
  return origens_do_servico(configuracao);
}

}  // namespace core
