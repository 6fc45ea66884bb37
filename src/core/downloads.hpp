#pragma once
// Where a download is saved, and whether a saved file may be opened.
//
// Pure rules: the file system reaches them only through the queries passed in.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// True when something is at the path.
using ExistsQuery = std::function<bool(const std::string& path)>;

inline constexpr int primeiro_numero = 2;
inline constexpr int ultimo_numero = 999;
// The longest file name, in bytes, that the usual file systems take (NAME_MAX).
inline constexpr size_t tamanho_maximo_nome = 255;

// The file name a download is saved under, whatever named it (a link's download attribute, the
// answer's Content-Disposition, its address, the document viewer's save): leading dots are
// dropped, so that no name becomes a hidden file (".gitconfig" would be read by other programs),
// and every control character (C0, DEL, C1) and every format character that changes how text
// around it reads (bidirectional marks, embeddings, overrides and isolates, the zero-width space,
// invisible operators, the byte-order mark) becomes "_": "recibo\u202Egnp.jar" would show as
// "recibojar.png" and still be a .jar. Text that is not valid UTF-8 is left as it is.
std::string limpar_nome(std::string_view nome);

// The folder downloads are saved to: the desktop's download folder (XDG_DOWNLOAD_DIR), unless it
// names none or names the home folder itself (xdg-user-dirs' way of turning a folder off); then
// "Downloads" in the home folder, never the home folder itself.
std::string pasta_de_downloads(const std::optional<std::string>& pasta_xdg, std::string_view home);

// The path a download proposed at `proposed` is saved to: its file name (or "arquivo") in the
// downloads folder (or, when there is none, in the proposed folder), numbered "name (2).ext",
// "name (3).ext", ... up to 999 when taken. When every numbered name is taken too, the plain
// name comes back; the caller must not save over it. The file name is cleaned (limpar_nome)
// first.
//
// The proposed path splits at its last "/": the folder is the text before it ("/" for a path
// right under the root; none when there is no "/"), the file name the text after it. A file
// name that is empty, "." or "..", not valid UTF-8, or only white space becomes "arquivo".
//
// A file name (with its number) longer than `max_name` bytes loses the end of its stem, the
// part before the last extension, at a character boundary; an extension too long to leave a
// few bytes of stem counts as part of the stem. `max_name` is at least 16.
std::string escolher_destino(std::string_view proposed, const std::optional<std::string>& downloads_dir,
                             const ExistsQuery& exists, size_t max_name = tamanho_maximo_nome);

// Destinations handed to downloads that are still running. Until a download is complete its
// chosen name is not on disk, so a second download of the same name must not get it too; nor
// may a name collide with another download's temporary files.
class DestinosEmUso {
 public:
  // Gives the paths of the files that a download writes before its destination exists.
  using TempPathsOf = std::function<std::vector<std::string>(const std::string& destination)>;

  // A destination for the proposed path that is free on disk (`exists`) and among the
  // downloads in flight, with its temporary files free too; it is then held until liberar().
  // The name is short enough for the temporary files' names to fit the file-name limit too.
  // Nothing when every name is taken.
  std::optional<std::string> reservar(std::string_view proposed, const std::optional<std::string>& downloads_dir,
                                      const ExistsQuery& exists, const TempPathsOf& temp_paths_of);
  void liberar(const std::string& destination);

 private:
  std::set<std::string> held_;
};

// True when a link with a download attribute, on the page at `page_address`, is one the program
// downloads itself: a data: address, or an http(s) or blob: address of the page's own origin
// (same scheme, host and port; a blob: address carries its origin after "blob:"). The engine
// serialises both addresses, so default ports are already left out.
bool is_own_link_download(std::string_view page_address, std::string_view link_address);

// True when the system would run the file rather than display it: it is marked executable
// (`mode` holds the POSIX permission bits), or its content type is an executable, a shared
// library, a script, a desktop launcher, an AppImage, a package or another installer.
// `is_a(type, kind)` tells whether a content type is the kind or a subtype of it. An empty
// content type (the file could not be examined) counts as run.
bool seria_executado(std::string_view content_type, unsigned mode,
                     const std::function<bool(std::string_view type, std::string_view kind)>& is_a);

}  // namespace core
