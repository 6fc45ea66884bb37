#include "core/shown_document.hpp"

#include <optional>

#include "core/text.hpp"
#include "core/textos.hpp"
#include "core/url.hpp"

namespace core {
namespace {

bool usable(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  if (!is_valid_utf8(name)) return false;
  return !trim_white_space(name).empty();
}

std::string with_pdf_extension(std::string name) {
  if (name.size() < 4 || ascii_lower(std::string_view(name).substr(name.size() - 4)) != ".pdf") name += ".pdf";
  return name;
}

}  // namespace

std::string shown_document_name(std::string_view nome_sugerido, std::string_view endereco) {
  if (usable(nome_sugerido)) return with_pdf_extension(std::string(nome_sugerido));
  const std::optional<Url> url = parse_url(endereco);
  // Only an address of the web has a path of names; a data: address holds the document itself.
  if (url && (url->scheme == "https" || url->scheme == "http")) {
    const std::string_view path = url->path;
    const size_t slash = path.rfind('/');
    const std::string last = percent_decode(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (usable(last)) return with_pdf_extension(last);
  }
  return std::string(textos::documento_sem_nome);
}

std::string with_file_name(std::string_view caminho, std::string_view nome) {
  const size_t slash = caminho.rfind('/');
  if (slash == std::string_view::npos) return std::string(nome);
  return std::string(caminho.substr(0, slash + 1)) + std::string(nome);
}

}  // namespace core
