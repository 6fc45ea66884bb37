/*
 * Turns a request address into an embedded file. The address is cut down to a decoded path, up to
 * four keys are tried in order through the given lookup, and the first hit is wrapped with its
 * content type. The table's own getter has the shape of that lookup and expands the Brotli data
 * into a new buffer on each call.
 */
#include "core/assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <cstdlib>

#include "core/asset_table.hpp"
#include "core/text.hpp"

namespace core {

namespace asset_table {

std::optional<std::vector<unsigned char>> get(std::string_view key) {
  const Entry* entry = find(key);
  if (!entry) return std::nullopt;
  std::vector<unsigned char> out(entry->expanded_size);
  // `size` goes in as the room available and comes back as the bytes written, which is why it is
  // compared with the table's figure afterwards.
  size_t size = out.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(entry->compressed.size(), entry->compressed.data(), &size, out.data());
  // The table is made by our own generator at build time: a broken entry is a build fault.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != entry->expanded_size) std::abort();
  return out;
}

}  // namespace asset_table

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> types{{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"svg", "image/svg+xml"},
      {"css", "text/css"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"txt", "text/plain"},
      {"csv", "text/csv"},
      {"xml", "application/xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/vnd.microsoft.icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"webmanifest", "application/manifest+json"},
  }};
  // The extension is what follows the last dot of the last segment; without a dot there is none
  // ("/svg" is a page, not an image).
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view extension = name.substr(dot + 1);
  // The comparison is exact, so "PNG" finds nothing, and neither does the empty extension of a
  // name ending in a dot; both end as "text/html".
  for (const auto& [known, type] : types)
    if (extension == known) return type;
  return "text/html";
}

AssetResponse resolve_asset(std::string_view uri, std::string_view origin, const AssetLookup& lookup) {
  // Query and fragment play no part.
  if (const size_t cut = uri.find_first_of("?#"); cut != std::string_view::npos) uri = uri.substr(0, cut);
  // An address outside the origin, or the bare origin itself, gives an empty path, which becomes
  // "index.html" below.
  std::string_view raw = uri.starts_with(origin) && uri.size() > origin.size() ? uri.substr(origin.size()) : "";
  // Dropping one slash lets "/ajuda/" try the same keys as "/ajuda".
  if (raw.ends_with('/')) raw.remove_suffix(1);

  // Decoding must follow the cut at "?" and "#": an encoded "%3F" then stays part of the file name
  // instead of starting a query.
  std::string path = core::utf8_lossy(core::percent_decode(raw));
  if (path.empty())
    path = "index.html";
  else if (path.starts_with('/'))
    path.erase(0, 1);

  const auto as_key = [](const std::string& candidate) { return candidate.starts_with('/') ? candidate : "/" + candidate; };
  // For "/ajuda" the keys are "/ajuda", "/ajuda.html", "/ajuda/index.html" and "/index.html". The
  // order matters: the exact file wins, and the start page answers only when the others are
  // absent.
  const std::array<std::string, 4> candidates{as_key(path), as_key(path + ".html"), as_key(path + "/index.html"),
                                              as_key("index.html")};
  for (const std::string& key : candidates) {
    if (auto body = lookup(key)) {
      AssetResponse response;
      response.status = 200;
      response.content_type = std::string(content_type_for(path));
      response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
      response.body = std::move(*body);
      return response;
    }
  }
  // Reached only when even "/index.html" is missing from the lookup.
  AssetResponse response;
  response.status = 500;
  response.content_type = "text/plain";
  const std::string message = "asset not found: " + path;
  response.body.assign(message.begin(), message.end());
  return response;
}

}  // namespace core
