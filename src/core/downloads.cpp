#include "core/downloads.hpp"

#include <algorithm>
#include <array>

#include "core/text.hpp"
#include "core/textos.hpp"
#include "core/url.hpp"

namespace core {
namespace {

struct Split {
  std::optional<std::string> folder;
  std::string name;
};

Split split_path(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::nullopt, std::string(path)};
  // A path right under the root keeps the root as its folder.
  std::string_view folder = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
  return {std::string(folder), std::string(path.substr(slash + 1))};
}

bool only_white_space(std::string_view utf8) { return core::trim_white_space(utf8).empty(); }

std::string join(const std::optional<std::string>& folder, std::string_view name) {
  if (!folder) return std::string(name);
  std::string out = *folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// The first bytes of a UTF-8 text, at most `size`, ending at a character boundary.
std::string_view utf8_prefix(std::string_view s, size_t size) {
  if (size >= s.size()) return s;
  while (size > 0 && (static_cast<unsigned char>(s[size]) & 0xC0) == 0x80) --size;
  return s.substr(0, size);
}

// stem + number + extension, within `max_name` bytes.
std::string fitted_name(std::string_view stem, std::string_view number, std::string_view extension, size_t max_name) {
  // Room for the default name, which a stem cut down to white space becomes (and for one
  // character of any length).
  constexpr size_t least_stem = textos::arquivo_sem_nome.size();
  if (stem.size() + number.size() + extension.size() > max_name) {
    if (number.size() + extension.size() + least_stem > max_name) {
      // Both are pieces of one name, the extension right after the stem.
      stem = std::string_view(stem.data(), stem.size() + extension.size());
      extension = {};
    }
    stem = utf8_prefix(stem, max_name - number.size() - extension.size());
    // What is left of a stem that began with white space.
    if (only_white_space(stem)) stem = textos::arquivo_sem_nome;
  }
  std::string out;
  out.append(stem).append(number).append(extension);
  return out;
}

// Characters that change how the text around them is read without showing themselves. The
// joiners (U+200C, U+200D) stay: scripts and emoji sequences need them, and they reorder nothing.
bool is_format_character(char32_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || c == 0x200B || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

std::string limpar_nome(std::string_view nome) {
  if (!core::is_valid_utf8(nome)) return std::string(nome);
  std::string out;
  out.reserve(nome.size());
  char32_t c;
  for (size_t i = 0, n; (n = core::utf8_next(nome, i, c)) != 0; i += n) {
    if (c == '.' && out.empty()) continue;
    if (is_control_character(c) || is_format_character(c))
      out += '_';
    else
      out.append(nome.substr(i, n));
  }
  return out;
}

std::string pasta_de_downloads(const std::optional<std::string>& pasta_xdg, std::string_view home) {
  const std::string casa = without_trailing_slashes(home);
  if (pasta_xdg && !pasta_xdg->empty() && without_trailing_slashes(*pasta_xdg) != casa) return *pasta_xdg;
  return casa == "/" ? "/Downloads" : casa + "/Downloads";
}

std::string escolher_destino(std::string_view proposed, const std::optional<std::string>& downloads_dir,
                             const ExistsQuery& exists, size_t max_name) {
  Split parts = split_path(proposed);

  std::string name = std::move(parts.name);
  if (!core::is_valid_utf8(name) || only_white_space(name)) name.clear();
  name = limpar_nome(name);  // takes "." and ".." away too
  if (name.empty() || only_white_space(name)) name = std::string(textos::arquivo_sem_nome);

  const std::optional<std::string>& folder = downloads_dir ? downloads_dir : parts.folder;

  // Only the last extension moves behind the number; a leading dot starts no extension.
  std::string_view stem = name, extension;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot != 0) {
    stem = std::string_view(name).substr(0, dot);
    extension = std::string_view(name).substr(dot);
  }

  std::string plain = join(folder, fitted_name(stem, "", extension, max_name));
  if (!exists(plain)) return plain;
  for (int n = primeiro_numero; n <= ultimo_numero; ++n) {
    const std::string number = " (" + std::to_string(n) + ")";
    std::string candidate = join(folder, fitted_name(stem, number, extension, max_name));
    if (!exists(candidate)) return candidate;
  }
  return plain;
}

// ---- Downloads in flight ------------------------------------------------------------------------

std::optional<std::string> DestinosEmUso::reservar(std::string_view proposed,
                                                   const std::optional<std::string>& downloads_dir,
                                                   const ExistsQuery& exists, const TempPathsOf& temp_paths_of) {
  const auto taken = [&](const std::string& path) {
    if (held_.contains(path) || exists(path)) return true;
    for (const std::string& temp : temp_paths_of(path))
      if (held_.contains(temp) || exists(temp)) return true;
    for (const std::string& other : held_)
      for (const std::string& temp : temp_paths_of(other))
        if (temp == path) return true;
    return false;
  };
  // What the longest temporary file adds to a destination's name.
  const std::string probe = "/d/x";
  size_t temp_extra = 0;
  for (const std::string& temp : temp_paths_of(probe))
    if (temp.size() > probe.size()) temp_extra = std::max(temp_extra, temp.size() - probe.size());
  std::string destination = escolher_destino(proposed, downloads_dir, taken, tamanho_maximo_nome - temp_extra);
  if (taken(destination)) return std::nullopt;
  held_.insert(destination);
  return destination;
}

void DestinosEmUso::liberar(const std::string& destination) { held_.erase(destination); }

// ---- Run or display -----------------------------------------------------------------------------

namespace {

// Content types that the desktop runs, installs or executes when asked to open them. Their
// subtypes count too: the shared MIME database files the scripting languages (shell, Python,
// Perl, Ruby, ...) and AppImages under application/x-executable.
constexpr std::array run_kinds = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-desktop",
    "application/vnd.appimage",
    "application/x-appimage",
    "application/x-iso9660-appimage",
    "application/vnd.debian.binary-package",
    "application/x-deb",
    "application/x-rpm",
    "application/x-redhat-package-manager",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.snap",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.android.package-archive",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-dosexec",
    "application/vnd.microsoft.portable-executable",
    "application/x-ms-ne-executable",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-bat",
};

// Kinds under application/x-executable in the MIME database that the desktop displays as text:
// JavaScript and JSON (JSON is filed as a subtype of JavaScript).
constexpr std::array displayed_kinds = {
    "application/ecmascript",
    "application/javascript",
    "application/json",
};

}  // namespace

bool is_own_link_download(std::string_view page_address, std::string_view link_address) {
  const std::optional<Url> link = parse_url(link_address);
  if (!link) return false;
  if (link->scheme == "data") return true;
  std::optional<Url> origin = link;
  if (link->scheme == "blob") origin = parse_url(link_address.substr(std::string_view("blob:").size()));
  const std::optional<Url> page = parse_url(page_address);
  if (!origin || !page || !origin->host) return false;
  if (origin->scheme != "https" && origin->scheme != "http") return false;
  return origin->scheme == page->scheme && origin->host == page->host && origin->port == page->port;
}

bool seria_executado(std::string_view content_type, unsigned mode,
                     const std::function<bool(std::string_view, std::string_view)>& is_a) {
  constexpr unsigned any_execute_bit = 0111;
  if (mode & any_execute_bit) return true;
  if (content_type.empty()) return true;  // nothing known about the file: better left alone
  const auto is_any = [&](const auto& kinds) {
    for (std::string_view kind : kinds)
      if (content_type == kind || is_a(content_type, kind)) return true;
    return false;
  };
  return is_any(run_kinds) && !is_any(displayed_kinds);
}

}  // namespace core
