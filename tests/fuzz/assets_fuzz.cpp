// Requests to the asset origin: every answer is the content of a key of the table (never of a
// key the table does not hold, whatever the path decodes to), typed by the requested path; a
// path that names a key exactly gets that key's content. The built-in table's perfect hash
// answers only its own keys.
#include <map>

#include "core/asset_table.hpp"
#include "core/assets.hpp"
#include "fuzz.hpp"

namespace {

constexpr std::string_view origin = "orvel://localhost";

const std::map<std::string, std::string, std::less<>> table = {
    {"/index.html", "start page"},
    {"/logo.svg", "<svg/>"},
    {"/css/app.css", "body{}"},
    {"/docs/index.html", "docs"},
    {"/notas.html", "notas"},
    {"/a b/ç.js", "js"},
    {"/ação.txt", "unicode"},
    {"/\xEF\xBF\xBD.txt", "replaced"},
};

std::optional<std::vector<unsigned char>> lookup(std::string_view key) {
  const auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return std::vector<unsigned char>(it->second.begin(), it->second.end());
}

bool known_type(std::string_view type) {
  for (const char* t : {"text/html", "image/svg+xml", "text/css", "text/javascript", "application/json",
                        "text/plain", "text/csv", "application/xml", "image/png", "image/jpeg", "image/gif",
                        "image/webp", "image/avif", "image/vnd.microsoft.icon", "font/woff", "font/woff2",
                        "font/ttf", "font/otf", "application/wasm", "application/pdf", "application/manifest+json"})
    if (type == t) return true;
  return false;
}

}  // namespace

// Input: the request address after the origin (or, behind a leading "!", the whole address).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::bytes(data, size);
  const std::string uri = input.starts_with('!') ? std::string(input.substr(1)) : std::string(origin) + std::string(input);

  const core::AssetResponse r = core::resolve_asset(uri, origin, lookup);
  FUZZ_CHECK(r.status == 200, "status %d for %s", r.status, fuzz::printable(uri).c_str());
  const std::string body(r.body.begin(), r.body.end());
  bool from_table = false;
  for (const auto& [key, content] : table) from_table = from_table || content == body;
  FUZZ_CHECK(from_table, "body %s for %s", fuzz::printable(body).c_str(), fuzz::printable(uri).c_str());
  FUZZ_CHECK(known_type(r.content_type), "type %s", fuzz::printable(r.content_type).c_str());
  FUZZ_CHECK(r.headers.size() == 1 && r.headers[0].first == "Access-Control-Allow-Origin" && r.headers[0].second == origin,
             "headers of %s", fuzz::printable(uri).c_str());

  // A plain path (nothing to decode, no query or fragment) that is a key gets exactly that key,
  // typed by its extension.
  if (!input.starts_with('!') && input.find_first_of("%?#") == std::string_view::npos) {
    if (const auto it = table.find(input); it != table.end()) {
      FUZZ_CHECK(body == it->second, "key %s answered with %s", it->first.c_str(), fuzz::printable(body).c_str());
      FUZZ_CHECK(r.content_type == core::content_type_for(input), "type of %s", it->first.c_str());
      FUZZ_CHECK(!input.ends_with(".html") || r.content_type == "text/html", "type of %s", it->first.c_str());
      FUZZ_CHECK(!input.ends_with(".svg") || r.content_type == "image/svg+xml", "type of %s", it->first.c_str());
    }
  }

  const core::asset_table::Entry* entry = core::asset_table::find(input);
  FUZZ_CHECK(!entry || std::string_view(entry->key) == input, "the table answered %s for %s", entry->key,
             fuzz::printable(input).c_str());
  if (entry) FUZZ_CHECK(core::asset_table::get(input).has_value(), "%s found but not expanded", entry->key);
  return 0;
}
