#include "core/ortografia.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace core {
namespace {

constexpr std::string_view portugues_brasileiro = "pt_BR";

bool so_letras(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](unsigned char c) { return std::isalpha(c) != 0; });
}

std::string minusculas(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string maiusculas(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "pt_BR.UTF-8@euro" → ("pt", "BR"); nothing for "C", "POSIX" and names of another shape.
struct Idioma {
  std::string lingua, pais;
};
std::optional<Idioma> ler(std::string_view nome) {
  nome = nome.substr(0, nome.find_first_of(".@"));
  const size_t sep = nome.find_first_of("_-");
  const std::string_view lingua = nome.substr(0, sep);
  const std::string_view pais = sep == std::string_view::npos ? std::string_view() : nome.substr(sep + 1);
  if (!so_letras(lingua) || lingua.size() < 2 || lingua.size() > 3) return std::nullopt;
  if (sep != std::string_view::npos && !so_letras(pais)) return std::nullopt;
  if (lingua == "C" || minusculas(lingua) == "posix") return std::nullopt;
  return Idioma{minusculas(lingua), maiusculas(pais)};
}

std::string pais_usual(const std::string& lingua) {
  if (lingua == "en") return "US";
  if (lingua == "pt") return "BR";
  return maiusculas(lingua);
}

}  // namespace

std::vector<std::string> idiomas_ortografia(std::span<const std::string> nomes_de_idioma) {
  std::vector<Idioma> lidos;
  for (const std::string& nome : nomes_de_idioma)
    if (std::optional<Idioma> i = ler(nome)) lidos.push_back(std::move(*i));

  std::vector<std::string> out;
  const auto juntar = [&](const std::string& dicionario) {
    if (std::ranges::find(out, dicionario) == out.end()) out.push_back(dicionario);
  };
  for (const Idioma& i : lidos) {
    if (!i.pais.empty()) {
      juntar(i.lingua + "_" + i.pais);
      continue;
    }
    // A bare language after (or before) a regional form of itself adds nothing.
    const bool tem_regional =
        std::ranges::any_of(lidos, [&](const Idioma& o) { return o.lingua == i.lingua && !o.pais.empty(); });
    if (!tem_regional) juntar(i.lingua + "_" + pais_usual(i.lingua));
  }
  juntar(std::string(portugues_brasileiro));
  return out;
}

}  // namespace core
