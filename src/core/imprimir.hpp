#pragma once
// The rules of the print command: its arguments, the print window's title, address and label.
#include <atomic>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/url.hpp"

namespace core::imprimir {

inline constexpr std::string_view nome_do_comando = "imprimir";
inline constexpr std::string_view prefixo_do_endereco = "data:text/html;charset=utf-8;base64,";
inline constexpr std::string_view prefixo_do_rotulo = "impressao-";
inline constexpr double largura_da_janela = 860.0;
inline constexpr double altura_da_janela = 1000.0;

struct Argumentos {
  std::string html;
  std::string nome;
};

// Reads `html`, then `nome`, from the call's argument object; both must be strings.
std::expected<Argumentos, std::string> ler_argumentos(const nlohmann::json& args);

// The name without every trailing ".pdf" (case-sensitive, not trimmed); "Imprimir" when nothing
// is left.
std::string titulo(std::string_view nome);

// "data:text/html;charset=utf-8;base64," followed by the base64 of the document's UTF-8 bytes,
// parsed as a URL.
std::expected<Url, std::string> endereco(std::string_view html);

// "impressao-" followed by the number in decimal.
std::string rotulo(uint32_t numero);

struct JanelaDeImpressao {
  std::string rotulo;
  std::string endereco;
  std::string titulo;
};

// Everything a print window is built from. The counter is taken, once, only when the arguments
// were read and the address parsed; on any error it is left as it was.
std::expected<JanelaDeImpressao, std::string> preparar(const nlohmann::json& args, std::atomic<uint32_t>& counter);

}  // namespace core::imprimir
