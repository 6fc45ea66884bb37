#include "core/senhas.hpp"

#include <algorithm>
#include <array>

#include "core/configuracao.hpp"
#include "core/servico.hpp"
#include "core/url.hpp"

namespace core {
namespace {

// Whether an autocomplete attribute names `token` among its space-separated tokens
// ("section-login username webauthn"), ignoring case.
bool marca(std::string_view autocomplete, std::string_view token) {
  std::size_t i = 0;
  while (i < autocomplete.size()) {
    while (i < autocomplete.size() && autocomplete[i] == ' ') ++i;
    std::size_t fim = i;
    while (fim < autocomplete.size() && autocomplete[fim] != ' ') ++fim;
    const std::string_view palavra = autocomplete.substr(i, fim - i);
    if (palavra.size() == token.size() &&
        std::equal(palavra.begin(), palavra.end(), token.begin(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; }))
      return true;
    i = fim;
  }
  return false;
}

bool de_texto(std::string_view tipo) {
  static constexpr std::array<std::string_view, 4> tipos = {"text", "email", "tel", "number"};
  return std::ranges::find(tipos, tipo) != tipos.end();
}

}  // namespace

std::optional<CamposDeEntrada> campos_de_entrada(std::span<const CampoDeFormulario> campos) {
  // Plain indexes, `nenhum` for none, while the fields are read: clang-tidy's check of optional
  // access follows every loop of an optional and took minutes over this one.
  constexpr std::size_t nenhum = static_cast<std::size_t>(-1);
  std::size_t senha = nenhum;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    if (campos[i].tipo != "password") continue;
    if (marca(campos[i].autocomplete, "current-password")) {
      senha = i;
      break;
    }
    if (senha == nenhum) senha = i;
  }
  if (senha == nenhum) return std::nullopt;
  std::size_t usuario = nenhum;
  for (std::size_t i = 0; i < campos.size() && usuario == nenhum; ++i)
    if (campos[i].tipo != "password" && marca(campos[i].autocomplete, "username")) usuario = i;
  for (std::size_t i = senha; usuario == nenhum && i-- > 0;)
    if (de_texto(campos[i].tipo) && campos[i].visivel) usuario = i;
  CamposDeEntrada escolha;
  escolha.senha = senha;
  if (usuario != nenhum) escolha.usuario = usuario;
  return escolha;
}

std::optional<SitioDeSenhas> sitio_de_senhas(std::string_view endereco, std::string_view janela,
                                             const Configuracao& configuracao) {
  if (janela != rotulo_principal) return std::nullopt;
  const std::optional<Url> url = parse_url(endereco);
  if (!url || !url->host || !direitos_do_servico(*url, configuracao)) return std::nullopt;
  return SitioDeSenhas{"https://" + *url->host, *url->host};
}

}  // namespace core
