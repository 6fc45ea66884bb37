#include "core/imprimir.hpp"

#include "core/text.hpp"
#include "core/textos.hpp"

namespace core::imprimir {
namespace {

constexpr std::string_view sufixo_removido = ".pdf";

std::expected<std::string, std::string> string_argument(const nlohmann::json& args, const char* key) {
  const std::string prefix = "invalid arguments for command " + std::string(nome_do_comando) + ": ";
  if (!args.is_object() || !args.contains(key)) return std::unexpected(prefix + "missing key \"" + key + "\"");
  const nlohmann::json& value = args.at(key);
  if (!value.is_string())
    return std::unexpected(prefix + "key \"" + key + "\" must be a string, not " + value.type_name());
  return value.get<std::string>();
}

}  // namespace

std::expected<Argumentos, std::string> ler_argumentos(const nlohmann::json& args) {
  auto html = string_argument(args, "html");
  if (!html) return std::unexpected(html.error());
  auto nome = string_argument(args, "nome");
  if (!nome) return std::unexpected(nome.error());
  return Argumentos{std::move(*html), std::move(*nome)};
}

std::string titulo(std::string_view nome) {
  while (nome.ends_with(sufixo_removido)) nome.remove_suffix(sufixo_removido.size());
  return nome.empty() ? std::string(textos::impressao_sem_nome) : std::string(nome);
}

std::expected<Url, std::string> endereco(std::string_view html) {
  std::string text(prefixo_do_endereco);
  text += core::base64_encode(html);
  auto url = parse_url(text);
  if (!url) return std::unexpected("the print address is not a valid URL");
  return std::move(*url);
}

std::string rotulo(uint32_t numero) { return std::string(prefixo_do_rotulo) + std::to_string(numero); }

std::expected<JanelaDeImpressao, std::string> preparar(const nlohmann::json& args, std::atomic<uint32_t>& counter) {
  auto a = ler_argumentos(args);
  if (!a) return std::unexpected(a.error());
  std::string title = titulo(a->nome);
  auto url = endereco(a->html);
  if (!url) return std::unexpected(url.error());
  const uint32_t numero = counter.fetch_add(1);
  return JanelaDeImpressao{rotulo(numero), std::move(url->text), std::move(title)};
}

}  // namespace core::imprimir
