#pragma once
// How a request to the asset origin is answered from the embedded asset table.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::vector<unsigned char> body;
};

using AssetLookup = std::function<std::optional<std::vector<unsigned char>>(std::string_view key)>;

// Content type by the last dot-separated part of a path; "text/html" when it names no known type.
std::string_view content_type_for(std::string_view path);

// Answers the request for `uri` (the full request address) under `origin` (scheme://host) from
// the table that `lookup` reads.
AssetResponse resolve_asset(std::string_view uri, std::string_view origin, const AssetLookup& lookup);

}  // namespace core
