#include "core/configuracao.hpp"

#include <charconv>

#include "core/build_constants.hpp"
#include "core/imprimir.hpp"
#include "core/servico.hpp"

namespace core {
namespace {

std::expected<uint64_t, std::string> numeric_identifier(std::string_view s, std::string_view whole) {
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || (s.size() > 1 && s[0] == '0'))
    return std::unexpected("invalid version: " + std::string(whole));
  return value;
}

}  // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  std::string_view core = text;
  if (const size_t plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
  }
  if (const size_t dash = core.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
  }
  uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    const size_t dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::unexpected("invalid version: " + std::string(text));
    const auto n = numeric_identifier(core.substr(0, dot), text);
    if (!n) return std::unexpected(n.error());
    *parts[i] = *n;
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  return v;
}

std::expected<Configuracao, std::string> montar_configuracao() {
  Configuracao s;
  s.identidade.product_name = std::string(build::product_name);
  s.identidade.version = std::string(build::version);
  auto semver = parse_semantic_version(build::version);
  if (!semver) return std::unexpected(semver.error());
  s.identidade.semantic_version = *semver;
  s.identidade.app_id = std::string(build::app_id);
  s.identidade.package_name = std::string(build::package_name);
  s.identidade.package_authors = std::string(build::package_authors);
  s.identidade.package_description = std::string(build::package_description);
  s.icone_padrao = default_window_icon;
  s.icone_padrao_2x = default_window_icon_2x;
  s.esquema_local = std::string(build::asset_scheme);
  s.origem_local = std::string(build::asset_origin);
  s.titulo_da_janela_principal = std::string(build::product_name);
  s.comando_de_impressao = std::string(imprimir::nome_do_comando);
  s.endereco_do_servico = std::string(build::service_base_url);
  s.hosts_do_servico = {std::string(build::service_host_www), std::string(build::service_host_bare)};
  s.palavra_do_sistema = std::string(build::platform_word);
  s.ferramentas_de_desenvolvedor = build::developer_tools;

  // One capability: the print command, in the main window, for the embedded pages and for the
  // pages with the service's rights.
  s.capacidades.origem_local = s.origem_local;
  Concessao local;
  local.comando = s.comando_de_impressao;
  local.origem.local = true;
  local.janelas = {std::string(rotulo_principal)};
  s.capacidades.permitir.push_back(local);
  for (const std::string& origem : origens_do_servico(s)) {
    auto pattern = UrlPattern::parse(origem + "/*");
    if (!pattern) return std::unexpected(pattern.error());
    Concessao remote;
    remote.comando = s.comando_de_impressao;
    remote.origem.remota = std::move(*pattern);
    remote.janelas = {std::string(rotulo_principal)};
    s.capacidades.permitir.push_back(std::move(remote));
  }
  return s;
}

}  // namespace core
